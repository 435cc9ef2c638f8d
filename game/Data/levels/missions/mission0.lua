-- Landfall, Day 3: the Seventh's first drop on Veyra. The squad lands in
-- the west and must take the landing zone in the east, where a young hive
-- has grown on the pad the colony once used. One hive, a slow spawn and two
-- caches on the way: the gentlest mission of the campaign. The hive stands
-- at level 2, the least at which a point grows one: below it the pad is
-- bare ground, and the objective to destroy a hive could never be met.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

MakeDrawnLevel({
    svg = "mission0.svg",
    nests = { "LZ_Nest" },
    marines = 4,
    startBP = 10,
    hiveLevel = 2,
    spawnRate = 12,
})

-- How close a marine must come to the beacon for the zone to count as
-- reached: about the hive's own reach.
local kReachRadius = 45

local Story = {}

function Story:OnEvent(name, text, position, text2)
    if name == "NT_ALIEN_HIVE_KILLED" then
        GameWorld:ChangeObjectiveStatus("Hive", "complete")
        Say("The hive is down. Get boots on that pad before another one digs in.", "Commander")
    elseif name == "NT_POINT_CAPTURED" then
        GameWorld:ChangeObjectiveStatus("Secure", "complete")
        Say("Landing zone secure. Seventh, you are on Veyra. Dig in.", "Commander")
    elseif name == "NT_ALL_POINTS_LOST" then
        GameWorld:ChangeObjectiveStatus("Secure", "failed")
    end
end

ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Story)
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Story)
ScriptMgr:SubscribeToEvent("NT_ALL_POINTS_LOST", Story)

After(200, function()
    GameWorld:MakeAnnouncement("Day 3 - Landfall")
    GameWorld:AddObjective("Reach", "Reach the landing zone in the east")
    GameWorld:AddObjective("Hive", "Destroy the hive on the landing zone")
    GameWorld:AddObjective("Secure", "Secure the landing zone")
    Say("Seventh, this is Vale. The landing zone is east of your drop, past the ridge. " ..
        "Something has grown on it. Clear it and hold it.", "Commander")
    local beacon = GameWorld:GetEntityById("LZ_Beacon")
    local start = GameWorld:GetEntityById("Drop_Point")
    if beacon and start then
        GameWorld:CreatePathMarker(start:GetPos(), beacon:GetPos())
        GameWorld:CreateTrainingArrow("LZ_Beacon")
    end
end)

After(9000, function()
    Say("Orra here. Caches by the trail and down the gully: the colony left us gifts.", "Scout")
    GameWorld:AddNotice("Supply caches nearby", false)
end)

-- The zone counts as reached once a marine stands near its beacon.
Every(1000, function()
    local beacon = GameWorld:GetEntityById("LZ_Beacon")
    if GameWorld:GetIsGameOver() or not beacon then
        return not GameWorld:GetIsGameOver()
    end
    if MarineNear(beacon:GetPos(), kReachRadius) then
        GameWorld:ChangeObjectiveStatus("Reach", "complete")
        GameWorld:RemoveTrainingArrow("LZ_Beacon")
        Say("Contact on the pad! It's a hive, sir. Small one.", "Scout")
        return false
    end
    return true
end)
