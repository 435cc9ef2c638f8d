-- Perimeter, Day 7: the landing zone the Seventh took on Day 3 must hold
-- through its first night on Veyra. Three nests beyond the rock ring raid
-- it ever harder until dawn; a chopper brings supplies at midnight. The
-- point lost is the mission lost.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

-- The night's length, and the share of it each raid warning comes at.
local kNight = Minutes(4)
local kSupplyAt = Minutes(1.5)
local kLastPushAt = Minutes(3)

MakeDrawnLevel({
    svg = "mission0_1.svg",
    skin = "jungle.lua",
    nests = { "Nest_North", "Nest_East", "Nest_Southwest" },
    marines = 4,
    startBP = 14,
    hiveLevel = 2,
    spawnStart = 14,
    spawnRate = 30,
    spawnRamp = 4,
    survive = kNight,
})

local elapsed = 0

local function TimeLeftText()
    local left = math.floor(math.max(0, kNight - elapsed) / 1000)
    return string.format("Hold the landing zone until dawn (%d:%02d left)", math.floor(left / 60), left % 60)
end

local Night = {}

function Night:OnEvent(name, text, position, text2)
    if name == "NT_CHOPPER_DELIVERY" then
        GameWorld:CreateEntity("AmmoCrate", "Night_Ammo", position + vect2f(3, 0))
        GameWorld:CreateEntity("MediCrate", "Night_Medipod", position + vect2f(-3, 3))
        Say("Supplies on the ground. Ammunition and a med pod, courtesy of the fleet.", "Commander")
        GameWorld:AddObjective("Supplies", "Collect the midnight supplies")
        GameWorld:AddNotice("Supplies on the ground", false)
        Every(1000, function()
            if GameWorld:GetIsGameOver() then return false end
            if MarineNear(position, 15) then
                GameWorld:ChangeObjectiveStatus("Supplies", "complete")
                GameWorld:AddNotice("Supplies collected", false)
                return false
            end
            return true
        end)
    elseif name == "NT_ALL_POINTS_LOST" then
        GameWorld:ChangeObjectiveStatus("Hold", "failed")
        Say("We've lost the zone. All units, fall back!", "Commander")
    elseif name == "NT_ALL_POINTS_CAPTURED" then
        GameWorld:ChangeObjectiveStatus("Hold", "complete")
    end
end

ScriptMgr:SubscribeToEvent("NT_CHOPPER_DELIVERY", Night)
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Night)
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_CAPTURED", Night)

After(200, function()
    GameWorld:MakeAnnouncement("Day 7 - Perimeter")
    GameWorld:AddObjective("Hold", TimeLeftText())
    Say("Night is falling, Seventh. The hives wake in the dark. " ..
        "Hold the zone until dawn and nothing gets through the gaps.", "Commander")
    local zone = GameWorld:GetEntityById("LZ_Point")
    if zone then
        GameWorld:CreateTrainingArrow("LZ_Point")
    end
end)

After(8000, function()
    Say("Three gaps in the rock: north, east and south-west. That's where they'll come.", "Scout")
    GameWorld:RemoveTrainingArrow("LZ_Point")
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

After(kNight - 1000, function()
    GameWorld:ChangeObjectiveStatus("Hold", "complete")
    Say("Dawn. The zone held. Good work, Seventh.", "Commander")
end)
