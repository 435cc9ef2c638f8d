-- Ridge Line, Day 11: from the landing zone the front moves north. The
-- ridge above the lowland overlooks every road inland, and the hives hold
-- both its crests, each guarded by a tower dug in on the slope. Take both
-- crests. First mission with towers, and with two hives at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

MakeDrawnLevel({
    svg = "mission1.svg",
    skin = "jungle.lua",
    nests = { "Nest_WestCrest", "Nest_EastCrest" },
    marines = 4,
    startBP = 16,
    hiveLevel = 2,
    spawnRate = 20,
})

-- Which crest a captured point is: the nearer of the two nest markers.
local function CrestAt(position)
    local west = GameWorld:GetEntityById("Nest_WestCrest")
    local east = GameWorld:GetEntityById("Nest_EastCrest")
    if not west or not east then return nil end
    local dw = (west:GetPos() - position):Length()
    local de = (east:GetPos() - position):Length()
    return dw < de and "West" or "East"
end

local taken = 0

local Ridge = {}

function Ridge:OnEvent(name, text, position, text2)
    if name == "NT_POINT_CAPTURED" then
        local crest = CrestAt(position)
        if crest then
            GameWorld:ChangeObjectiveStatus(crest, "complete")
            taken = taken + 1
            if taken == 1 then
                Say("One crest is ours. The other hive will know it by now: move.", "Commander")
            else
                Say("The ridge is ours. From up here we can see Dry River. Well done.", "Commander")
            end
        end
    elseif name == "NT_ALIEN_HIVE_KILLED" then
        GameWorld:MakeAnnouncement("Hive destroyed")
    elseif name == "NT_ALL_POINTS_LOST" then
        Say("Base is overrun. Pull back to the zone!", "Commander")
    end
end

ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Ridge)
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Ridge)
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Ridge)

-- The towers dig in on the slopes with the hives.
After(150, function()
    for _, id in ipairs({ "Tower_West", "Tower_East" }) do
        local marker = GameWorld:GetEntityById(id)
        if marker then
            GameWorld:CreateEntity("DefTower", id .. "_Tower", marker:GetPos())
        end
    end
end)

After(300, function()
    GameWorld:MakeAnnouncement("Day 11 - Ridge Line")
    GameWorld:AddObjective("West", "Take the west crest")
    GameWorld:AddObjective("East", "Take the east crest")
    Say("Seventh, the ridge is the high ground for thirty kilometres. " ..
        "Two crests, a hive on each. I want both.", "Commander")
    local base = GameWorld:GetEntityById("Base_Point")
    local west = GameWorld:GetEntityById("Nest_WestCrest")
    if base and west then
        GameWorld:CreatePathMarker(base:GetPos(), west:GetPos())
    end
end)

After(7000, function()
    Say("Orra. Something's dug into the slopes below each crest. Towers. " ..
        "They spit, or they breed. Kill them before you climb.", "Scout")
    GameWorld:CreateTrainingArrow("Tower_West_Tower")
    GameWorld:CreateTrainingArrow("Tower_East_Tower")
    GameWorld:AddNotice("Alien towers on the slopes", true)
end)
