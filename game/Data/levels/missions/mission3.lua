-- Hollow Town, day 19: the colony that stopped answering. Three nests have
-- grown in its streets; the colony hall, where the colonists would have
-- sheltered, stands shut in the north-east. Mimic eggs lie in the streets,
-- and the hives begin to change: the first mutation of the campaign.

Include("DATA:levels/include/mission_utils.lua")

local kNests = { "Nest_Market", "Nest_Terraces", "Nest_Warehouses" }
-- What the squad finds in the hall: colonists the hives have taken.
local kColonists = { "Colonist_1", "Colonist_2", "Colonist_3" }
local kHallReach = 14

Mission.Drawn({
    svg = "mission3.svg",
    nests = kNests,
    marines = 5,
    startBP = 14,
    hiveLevel = 2,
    spawnRate = 30,
    mutations = {
        Default = "disabled",
        Queue = { "ZU_SPAWN_SPITTERS", "ZU_WALK_SPEED" },
        MaxMutations = 1,
    },
    upgrades = Mission.TrainedKit,
})

local cleared = 0

local function NestTracker()
    return cleared .. "/" .. #kNests
end

local function ColonistsLeft()
    local left = 0
    for _, id in ipairs(kColonists) do
        if Mission.Stands(id) then
            left = left + 1
        end
    end
    return left
end

-- The hall's secret: the colonists rise against the squad, and the Seventh
-- must put them down.
local hallOpen = false

-- The hall is the last thing to do, and marked once the streets are clear.
local function MarkHall()
    if hallOpen then
        return
    end
    if not GameWorld:GetObjectiveExists("hall") then
        GameWorld:AddObjective("hall", "Search the colony hall", "incomplete")
    end
    GameWorld:CreateTrainingArrow("ColonyHall")
end

local function OpenHall()
    hallOpen = true
    GameWorld:RemoveTrainingArrow("ColonyHall")
    if not GameWorld:GetObjectiveExists("hall") then
        GameWorld:AddObjective("hall", "Search the colony hall", "incomplete")
    end
    GameWorld:ChangeObjectiveStatus("hall", "complete")
    local hall = Mission.PosOf("ColonyHall")
    local offsets = { vect2f(-8, 4), vect2f(8, 4), vect2f(0, 10) }
    for i, id in ipairs(kColonists) do
        local colonist = GameWorld:CreateEntity("InfestedMarine", id, hall + offsets[i])
        if colonist then
            GameWorld:CreateTrainingArrow(colonist)
        end
    end
    Mission.Say("Contact in the hall! Those are colonists... what is left of them. They are wearing hive growth like armour.", "Scout")
    After(5000, function()
        Mission.Say("Nothing we can do for them now. Put them down, quickly and cleanly.", "Commander")
    end)
    GameWorld:AddObjective("colonists", "Put the infested colonists to rest (" .. #kColonists .. " left)")
    Every(1000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        local left = ColonistsLeft()
        GameWorld:ChangeObjectiveText("colonists", "Put the infested colonists to rest (" .. left .. " left)")
        if left == 0 then
            GameWorld:MakeAnnouncement("The colony hall is quiet.")
            Mission.Done("colonists")
            return false
        end
        return true
    end)
end

After(200, function()
    GameWorld:AddObjective("clear", "Clear the nests in Hollow Town (" .. NestTracker() .. ")")
    Mission.Goals({ "clear", "colonists" }, function()
        Mission.Say("Hollow Town is ours. Log what you found in that hall, Orra. The families at home will ask.", "Commander")
    end)

    Mission.Say("Hollow Town. Four hundred colonists lived here, and for six weeks nobody has answered. Clear the streets, then find out why.", "Commander")
    After(6000, function()
        Mission.Say("Three nests on my scope: the market, the terraces, the warehouses. And those pods in the road look wrong. Keep your distance from them.", "Scout")
    end)
    After(12000, function()
        Mission.Say("Leave a marine on the landing point. It is our only foothold in this town: if the swarm takes it, we are finished.", "Commander")
    end)
    for _, id in ipairs(kNests) do
        if Mission.hives[id] then
            GameWorld:CreateTrainingArrow(Mission.hives[id])
        end
    end
    GameWorld:CreatePathMarker(Mission.PosOf("Landing_Point"), Mission.PosOf("Nest_Market"))

    Mission.OnReach(Mission.PosOf("ColonyHall"), kHallReach, OpenHall)
end)

-- A nest's point goes with its hive: the hive's death is the nest taken.
local Captures = {}
function Captures:OnEvent(name, text, position, text2)
    cleared = math.min(cleared + 1, #kNests)
    GameWorld:ChangeObjectiveText("clear", "Clear the nests in Hollow Town (" .. NestTracker() .. ")")
    -- The last hive answers the loss of the other two by changing its
    -- brood: the campaign's first mutation. Its spitters come against the
    -- squad from one nest, not from two while a third still stands.
    if cleared == 2 then
        GameWorld:MakeAnnouncement("Two nests are down. The last hive is changing its brood.")
        GameWorld:ApplyNextMutation(true)
    end
end
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Captures)

local Cleared = {}
function Cleared:OnEvent(name, text, position, text2)
    Mission.Done("clear")
    if Mission.open and Mission.open["colonists"] and not GameWorld:GetEntityById(kColonists[1]) then
        Mission.Say("The streets are clear. The hall is all that is left. Get inside.", "Commander")
        MarkHall()
    end
end
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_CAPTURED", Cleared)

local Mutated = {}
function Mutated:OnEvent(name, text, position, text2)
    Mission.Say("The brood coming out of those nests is different now. They adapt to us, Commander.", "Tech")
end
ScriptMgr:SubscribeToEvent("NT_MUTATION_EVOLVED", Mutated)
