-- Landfall, Day 3: the Seventh's first drop on Veyra. The squad lands in
-- the west and must take the landing zone in the east, where a young hive
-- has grown on the pad the colony once used. One hive, a slow spawn and two
-- caches on the way: the gentlest mission of the campaign. The pad is the
-- aliens' point, drawn in the map: its hive grows at level 2, the least at
-- which a point has one, and once the hive falls the squad takes the pad by
-- standing on it. The mission ends when its three lines are done: the zone
-- reached, its hive destroyed and its pad taken.

Include("DATA:levels/include/mission_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

Mission.Drawn({
    svg = "mission0.svg",
    marines = 4,
    startBP = 10,
    hiveLevel = 2,
    spawnRate = 12,
    upgrades = Mission.TrainedKit,
})

local kPad = "LZ_Point"
-- How close a marine must come to the beacon for the zone to count as
-- reached: about the hive's own reach.
local kReachRadius = 45

local Story = {}

function Story:OnEvent(name, text, position, text2)
    if GameWorld:GetIsGameOver() then
        return
    end
    if name == "NT_ALIEN_HIVE_KILLED" then
        if Mission.open and Mission.open.Hive then
            Say("The hive is down. Get boots on that pad before another one digs in: stand on it.", "Commander")
            GameWorld:CreateTrainingArrow(kPad)
        end
        Mission.Done("Hive")
    elseif name == "NT_POINT_CAPTURED" and text == kPad then
        GameWorld:RemoveTrainingArrow(kPad)
        Mission.Done("Secure")
    end
end

ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Story)
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Story)

WarnWhenLastPointIsRaided("Drop_Point",
    "Bugs on the drop point! Take it from us before the pad is ours and we have nowhere to stand. " ..
    "Get someone back there.", "The drop point is under attack")

After(200, function()
    GameWorld:MakeAnnouncement("Day 3 - Landfall")
    GameWorld:AddObjective("Reach", "Reach the landing zone in the east")
    GameWorld:AddObjective("Hive", "Destroy the hive on the landing zone")
    GameWorld:AddObjective("Secure", "Secure the landing zone: stand on its pad once the hive is down")
    Mission.Goals({ "Reach", "Hive", "Secure" }, function()
        Say("Landing zone secure. Seventh, you are on Veyra. Dig in.", "Commander")
    end)
    Say("Seventh, this is Vale. The landing zone is east of your drop, past the ridge. " ..
        "Something has grown on it. Clear it and hold it. Until it's ours, your drop point is " ..
        "the only ground we hold: lose it and we lose Veyra.", "Commander")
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
        GameWorld:RemoveTrainingArrow("LZ_Beacon")
        Say("Contact on the pad! It's a hive, sir. Small one.", "Scout")
        Mission.Done("Reach")
        return false
    end
    return true
end)
