-- Perimeter, Day 7: the landing zone the Seventh took on Day 3 must hold
-- through its first night on Veyra. Three nests beyond the rock ring raid
-- it ever harder until dawn; a chopper brings supplies at midnight. The
-- point lost is the mission lost, and the briefing says so. The squad has
-- what the lessons taught it, and the Commander asks it to dig in across
-- the gaps the scout marks: the first operation after the lesson on
-- building.

Include("DATA:levels/include/mission_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

-- The night's length, and the share of it each raid warning comes at.
local kNight = Minutes(4)
local kSupplyAt = Minutes(1.5)
local kLastPushAt = Minutes(3)
-- The raids start slow and grow each minute of the night.
local kSpawnStart = 14
local kSpawnRate = 30
local kSpawnRamp = 4
-- The scout's words come once the Commander's are read, the Commander's
-- order to dig in once the scout's are.
local kScoutAt = 8000
local kDigInAt = 16000
-- How long the gaps' arrows and the build menu's ring stay up.
local kMarksMs = 20000

local kZone = "LZ_Point"
local kGaps = { "Gap_North", "Gap_East", "Gap_Southwest" }

Mission.Drawn({
    svg = "mission0_1.svg",
    skin = "jungle.lua",
    nests = { "Nest_North", "Nest_East", "Nest_Southwest" },
    marines = 4,
    startBP = 14,
    hiveLevel = 2,
    spawnRate = kSpawnRate,
    upgrades = Mission.TrainedKit,
})

local elapsed = 0

local function TimeLeftText()
    local left = math.floor(math.max(0, kNight - elapsed) / 1000)
    return string.format("Hold the landing zone until dawn (%d:%02d left)", math.floor(left / 60), left % 60)
end

local Night = {}

function Night:OnEvent(name, text, position, text2)
    if GameWorld:GetIsGameOver() then
        return
    end
    if name == "NT_CHOPPER_DELIVERY" then
        GameWorld:CreateEntity("AmmoCrate", "Night_Ammo", position + vect2f(3, 0))
        GameWorld:CreateEntity("MediCrate", "Night_Medipod", position + vect2f(-3, 3))
        Say("Supplies on the ground by the pad, courtesy of the fleet: ammunition for when your " ..
            "grenades run low, and a med pod that mends whoever stands by it.", "Commander")
        GameWorld:CreateTrainingArrow("Night_Ammo")
        GameWorld:AddNotice("Supplies on the ground", false)
        After(kMarksMs, function()
            GameWorld:RemoveTrainingArrow("Night_Ammo")
        end)
    end
end

ScriptMgr:SubscribeToEvent("NT_CHOPPER_DELIVERY", Night)

WarnWhenLastPointIsRaided(kZone,
    "They're on the zone! Lose it and we lose the night. Get back on it.", "The landing zone is under attack")

After(200, function()
    GameWorld:SetSpawnRate(kSpawnStart)
    GameWorld:MakeAnnouncement("Day 7 - Perimeter")
    GameWorld:AddObjective("Hold", TimeLeftText())
    Mission.Goals({ "Hold" }, function()
        Say("Dawn. The zone held. Good work, Seventh.", "Commander")
    end)
    Say("Night is falling, Seventh. The hives wake in the dark. Hold the zone until dawn: if the " ..
        "swarm takes it, the night is lost. Its bunker holds while it stands.", "Commander", kScoutAt)
    GameWorld:CreateTrainingArrow(kZone)
end)

After(kScoutAt, function()
    Say("Three gaps in the rock: north, east and south-west. That's where they'll come.", "Scout")
    GameWorld:RemoveTrainingArrow(kZone)
    for _, gap in ipairs(kGaps) do
        GameWorld:CreateTrainingArrow(gap)
    end
end)

After(kDigInAt, function()
    Say("Dig in as you did on the range: a turret in the north gap, mines across the south-west one. " ..
        "BUILD, bottom right, or B.", "Commander")
    GameWorld:SetUIHighlight("constructionMenu", "Toggle:Armoury", true)
end)

After(kDigInAt + kMarksMs, function()
    for _, gap in ipairs(kGaps) do
        GameWorld:RemoveTrainingArrow(gap)
    end
    GameWorld:SetUIHighlight("constructionMenu", "Toggle:Armoury", false)
end)

-- The raids grow each minute until dawn.
local rate = kSpawnStart
Every(Minutes(1), function()
    if GameWorld:GetIsGameOver() then return false end
    rate = math.min(rate + kSpawnRamp, kSpawnRate)
    GameWorld:SetSpawnRate(rate)
    return rate < kSpawnRate
end)

-- The countdown on the objective, every ten seconds of the night.
Every(10000, function()
    elapsed = elapsed + 10000
    if GameWorld:GetIsGameOver() then return false end
    GameWorld:ChangeObjectiveText("Hold", TimeLeftText())
    return elapsed < kNight
end)

After(kSupplyAt, function()
    local site = GameWorld:GetEntityById("Drop_Site")
    if site then
        GameWorld:DoChopperDelivery(vect2f(0, -1), site:GetPos(), "supplies")
        GameWorld:AddNotice("Supply chopper inbound", false)
    end
end)

-- Before dawn the north hive throws its brutes at the gap.
After(kLastPushAt, function()
    local north = GameWorld:GetEntityById("Nest_North")
    if north then
        Say("Big ones coming through the north gap! Brutes!", "Scout")
        GameWorld:AddNotice("Brutes at the north gap", true)
        GameWorld:CreateEntity("Brutes", "", north:GetPos() + vect2f(0, -20), 4)
    end
end)

After(kNight, function()
    Mission.Done("Hold")
end)
