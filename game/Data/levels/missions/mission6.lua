-- Deep Caves, day 31: under the Spore Fields the hives' tunnels run down to
-- a brood chamber. Three nests hold the galleries on the way, mimic eggs
-- lie in the dark, and in the chamber grows a necronode: a heart of
-- hive flesh that answers every wound with a burst of brood.

Include("DATA:levels/include/mission_utils.lua")

local kNests = { "Nest_Bend", "Nest_Tunnel", "Nest_Chamber" }
local kChamberReach = 30
-- The miners who dug these galleries, taken: they come down the middle
-- gallery as the squad nears the chamber.
local kMiners = 3
-- The brood now turns on the squad wherever it meets it, and the one tunnel
-- brings every raid to the marines: the galleries' nests are young hives
-- (no towers), raids come at half the top rate, and the raiders are the
-- plain brood until two galleries fall.

Mission.Drawn({
    svg = "mission6.svg",
    skin = "caves.lua",
    nests = kNests,
    marines = 5,
    startBP = 18,
    hiveLevel = 2,
    spawnRate = 30,
    mutations = {
        Default = "disabled",
        Active = { "ZU_WALK_SPEED" },
        Queue = { "ZU_DEF_BRUTES", "ZU_SHARPNESS" },
        MaxMutations = 1,
    },
    upgrades = Mission.TrainedKit,
})

local taken = 0

After(200, function()
    -- The node breeds the plain brood: five rifles in a tunnel can meet a
    -- hundred of those, not a hundred brutes or spitters.
    local node = GameWorld:GetEntityById("Necronode")
    if node and node:ToCNecronode() then
        node:ToCNecronode():SetSpawnType(0)
    end
    GameWorld:AddObjective("galleries", "Take the galleries' nests (0/" .. #kNests .. ")")
    GameWorld:AddObjective("chamber", "Reach the brood chamber")
    Mission.Goals({ "galleries", "necronode" }, function()
        Mission.Say("The chamber is dead. Seal the shaft behind you; the hatchery is next, and now we know the way.", "Commander")
    end)

    Mission.Say("The tunnels under the Spore Fields run down to a brood chamber. Follow them, clear every gallery, and find what feeds the hives down there.", "Commander")
    After(6000, function()
        Mission.Say("Eggs in the lower gallery, at the bend and at the chamber's mouth. It is dark; watch each other's backs.", "Scout")
    end)
    After(12000, function()
        Mission.Say("The landing point is our only foothold down here. If the swarm takes it, we are finished.", "Commander")
    end)
    GameWorld:CreatePathMarker(Mission.PosOf("Landing_Point"), Mission.PosOf("Nest_Bend"))
    for _, id in ipairs(kNests) do
        if Mission.hives[id] then
            GameWorld:CreateTrainingArrow(Mission.hives[id])
        end
    end

    Mission.OnReach(Mission.PosOf("Chamber_Mouth"), kChamberReach, function()
        GameWorld:RemoveTrainingArrow("Chamber_Mouth")
        GameWorld:ChangeObjectiveStatus("chamber", "complete")
        GameWorld:AddObjective("necronode", "Destroy the necronode")
        GameWorld:CreateTrainingArrow("Necronode")
        Mission.InfestedParty("Miner_", kMiners, "Necronode", Mission.PosOf("Chamber_Mouth"))
        Mission.Say("That thing is alive. Every round you put in it, it answers with brood. Hit it hard and all at once.", "Tech")
    end)

    -- Whichever way the squad goes, the necronode ends the mission once it
    -- is dead, even when it dies before the chamber is reached.
    Every(1000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        if not Mission.Stands("Necronode") then
            GameWorld:ChangeObjectiveStatus("chamber", "complete")
            if not GameWorld:GetObjectiveExists("necronode") then
                GameWorld:AddObjective("necronode", "Destroy the necronode")
            end
            GameWorld:RemoveTrainingArrow("Necronode")
            GameWorld:MakeAnnouncement("The necronode is destroyed.")
            Mission.Done("necronode")
            return false
        end
        return true
    end)
end)

-- A nest's point goes with its hive: the hive's death is the nest taken.
local Captures = {}
function Captures:OnEvent(name, text, position, text2)
    taken = math.min(taken + 1, #kNests)
    GameWorld:ChangeObjectiveText("galleries", "Take the galleries' nests (" .. taken .. "/" .. #kNests .. ")")
    -- Two galleries lost, the hives send heavier brood.
    if taken == 2 then
        GameWorld:ApplyNextMutation(true)
    end
end
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Captures)

-- With the galleries taken the way on is the chamber's mouth, marked
-- unless the squad is in the chamber already.
local Cleared = {}
function Cleared:OnEvent(name, text, position, text2)
    Mission.Done("galleries")
    if not GameWorld:GetObjectiveExists("necronode") then
        Mission.Say("The galleries are ours. The chamber is ahead: find what feeds them.", "Commander")
        GameWorld:CreateTrainingArrow("Chamber_Mouth")
    end
end
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_CAPTURED", Cleared)

local Mutated = {}
function Mutated:OnEvent(name, text, position, text2)
    Mission.Say("Heavier brood coming up the galleries. The hives are putting their weight into this.", "Scout")
end
ScriptMgr:SubscribeToEvent("NT_MUTATION_EVOLVED", Mutated)
