-- The Hatchery (Day 39). With the counterstrike broken, the Seventh goes
-- down into the hatchery that feeds the whole front. Four brood nests guard
-- the side caverns; the hatchery's heart sits walled in at the far end
-- behind its spine towers, and mimic eggs lie in wait along the way. Every
-- nest must fall, the heart last of all.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/mission_utils.lua")

local kBroods = { "Brood_West", "Brood_East", "Spawn_Pit_West", "Spawn_Pit_East" }
local kHeart = "Hatchery_Heart"

MakeDrawnLevel({
    svg = "mission8.svg",
    skin = "hatchery.lua",
    -- Raised below under their own names, so their captures can be told apart.
    nests = {},
    marines = 6,
    startBP = 18,
    hiveLevel = 2,
    spawnRate = 25,
    -- A burnt nest is dead ground: the hive cannot take it back, so the
    -- squad pushes on together instead of leaving guards behind.
    rules = { NoPushback = true },
    mutations = {
        Default = "disabled",
        Active = { "ZU_SLOWING_POISON" },
        Queue = { "ZU_REGENERATION", "ZU_BOMBARDMENT" },
        CapturesPerMutation = 2,
    },
})
-- What the lessons put in the squad's hands: the build points buy it.
Level.MarineUpgrades = Mission.TrainedKit


-- The next brood hatches when this runs out: the mission fails.
local kHatchMs = Minutes(20)
local kHatchWarningMs = Minutes(15)

local broken = 0
local heartDown = false

local function BroodsLeftText()
    return string.format("Destroy the brood nests (%d of %d)", broken, #kBroods)
end

local Story = {}

function Story.Start()
    GameWorld:AddObjective("broods", BroodsLeftText(), "incomplete")
    GameWorld:AddObjective("heart", "Destroy the hatchery's heart before the next brood hatches (20:00)",
        "incomplete")
    GameWorld:ShowText("This is where they come from. Four brood nests, and the heart behind them. "
        .. "Burn every one; nothing hatches here again.", "Commander")
    GameWorld:MakeAnnouncement("THE HATCHERY\nDestroy every nest")
    GameWorld:CreateTrainingArrow(kHeart)
    for _, id in ipairs(kBroods) do
        GameWorld:CreateTrainingArrow(id)
    end
    After(12000, function()
        GameWorld:ShowText("Careful in the caverns: some of those eggs are not eggs. "
            .. "They hatch when you walk past.", "Scout")
    end)
    After(24000, function()
        if broken == 0 and not heartDown then
            GameWorld:ShowText("Until a nest burns, the landing shelf is all the ground we have. "
                .. "If the swarm takes it, we are finished.", "Commander")
        end
    end)
end

-- The Scout calls out the spine towers once the first marine comes within
-- sight of the heart's chamber.
local kSpinesWarningReach = 110
local function WatchForTheHeart()
    local site = GameWorld:GetEntityById("Site_" .. kHeart)
    if not site then
        return
    end
    local near = {}
    Every(2000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        for i = #near, 1, -1 do
            near[i] = nil
        end
        GameWorld:AreaQuery(site:GetPos(), kSpinesWarningReach, near)
        for _, entity in ipairs(near) do
            if entity:GetIsFriendly(GetPlayerTeam()) and not entity:GetBuilding() then
                GameWorld:ShowText("Spine towers round the heart! Keep moving and shoot the heart's hive first.",
                    "Scout")
                return false
            end
        end
        return true
    end)
end

local function IsBrood(id)
    for _, brood in ipairs(kBroods) do
        if brood == id then
            return true
        end
    end
    return false
end

-- The objectives follow each nest that falls; the Commander says what is
-- left, whichever order the squad takes them in.
local Captures = {}
function Captures:OnEvent(name, text, position, text2)
    GameWorld:RemoveTrainingArrow(text)
    if text == kHeart then
        heartDown = true
        GameWorld:ChangeObjectiveStatus("heart", "complete")
        GameWorld:MakeAnnouncement("THE HEART IS DESTROYED")
        if broken < #kBroods then
            GameWorld:ShowText("The heart is burning. The broods will starve without it; burn them anyway.",
                "Commander")
        end
        return
    end
    if not IsBrood(text) then
        return
    end
    broken = broken + 1
    GameWorld:ChangeObjectiveText("broods", BroodsLeftText())
    if broken < #kBroods then
        if broken == 2 then
            GameWorld:ShowText("The hive is learning from us. Expect new tricks.", "Tech")
        end
        return
    end
    GameWorld:ChangeObjectiveStatus("broods", "complete")
    if not heartDown then
        GameWorld:ShowText("The broods are gone. Only the heart is left: push up the hall.", "Commander")
    end
end
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Captures)

-- Losing the landing shelf with every nest: the contest's end fails the
-- level; the objectives say why.
local Fall = {}
function Fall:OnEvent(name, text, position, text2)
    GameWorld:ChangeObjectiveStatus("broods", "failed")
    GameWorld:ChangeObjectiveStatus("heart", "failed")
end
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Fall)

-- Each nest rises on its site's marker once the markers have joined the
-- world, named as its site.
After(100, function()
    local nests = { kHeart }
    for _, id in ipairs(kBroods) do
        nests[#nests + 1] = id
    end
    for _, id in ipairs(nests) do
        local site = GameWorld:GetEntityById("Site_" .. id)
        if site then
            GameWorld:CreateEntity("SpawnPoint", id, site:GetPos())
        else
            Log("mission8.svg: no nest site Site_" .. id)
        end
    end
end)

After(kHatchWarningMs, function()
    if not GameWorld:GetIsGameOver() then
        GameWorld:ShowText("The heart is pulsing faster. Five minutes before the next brood hatches!", "Tech")
        GameWorld:MakeAnnouncement("FIVE MINUTES")
    end
end)
After(kHatchMs, function()
    if not GameWorld:GetIsGameOver() then
        GameWorld:ChangeObjectiveStatus("broods", "failed")
        GameWorld:ChangeObjectiveStatus("heart", "failed")
        GameWorld:ShowText("Too late. The brood is out, and the hatchery lives. Pull back!", "Commander")
        EndLevel(false)
    end
end)

After(500, Story.Start)
After(600, WatchForTheHeart)
