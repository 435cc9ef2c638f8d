-- Ridge Line, Day 11: from the landing zone the front moves north. The
-- ridge above the lowland overlooks every road inland, and the hives hold
-- both its crests, each guarded by a tower dug in on the slope below it.
-- Each crest is the aliens' point, drawn in the map with its hive: the
-- squad destroys the hive, then takes the point by standing on it, and the
-- mission ends once both crests are held. The landing pad is the squad's
-- only ground until then, and the briefing says so: its bunker holds it,
-- and the Commander calls the squad back when aliens come onto it. First
-- mission with towers, and with two hives at once.

Include("DATA:levels/include/mission_utils.lua")
Include("DATA:levels/include/marine_checks.lua")

Mission.Drawn({
    svg = "mission1.svg",
    skin = "jungle.lua",
    marines = 4,
    startBP = 16,
    hiveLevel = 2,
    spawnRate = 20,
    upgrades = Mission.TrainedKit,
})

-- The crests in the order the squad is sent to them, with the tower dug in
-- on the slope below each.
local kCrests = {
    { id = "West", point = "West_Crest", tower = "Tower_West", name = "west" },
    { id = "East", point = "East_Crest", tower = "Tower_East", name = "east" },
}
-- The first words are read before the scout's, and the scout's before
-- the Commander's on the landing pad.
local kScoutAt = 8000
local kPadWordsAt = 16000
-- How near a marine comes to a tower before it is marked: it shows in the
-- view then, short of its reach.
local kTowerSeen = 70
-- Where the view glides when the tower is marked: the tower this far above
-- the middle (world units; about 56 pixels at the game's scale), clear of
-- the scout's words below the middle, at the pace of about a second, half a
-- second after the words (a scroll under way would stop the glide).
local kTowerAboveMiddle = 15
local kTowerGlideSpeed = 3
local kTowerGlideAfter = 500

local function TowerId(crest)
    return crest.tower .. "_Tower"
end

local function CrestOfPoint(pointId)
    for _, crest in ipairs(kCrests) do
        if crest.point == pointId then
            return crest
        end
    end
    return nil
end

-- The crest the squad is sent to: the first still open.
local function NextCrest()
    for _, crest in ipairs(kCrests) do
        if Mission.open and Mission.open[crest.id] then
            return crest
        end
    end
    return nil
end

-- The arrow to the crest the squad is sent to; the tower below it is
-- marked once the squad comes up the slope, where the view shows it.
local pointedAt = {}
local function PointTo(crest)
    if pointedAt[crest.id] then
        return
    end
    pointedAt[crest.id] = true
    GameWorld:CreateTrainingArrow(crest.point)
    Mission.OnReach(Mission.PosOf(crest.tower), kTowerSeen, function()
        if Mission.Stands(TowerId(crest)) then
            Say("There, on the slope: that's the tower below the " .. crest.name .. " crest. " ..
                "Kill it before you climb.", "Scout")
            GameWorld:CreateTrainingArrow(TowerId(crest))
            -- The squad comes up from below, where the words stand: with the
            -- view on the marines, the tower and its arrow lay at the top
            -- edge of the words at 1280 x 720.
            local tower = Mission.PosOf(crest.tower)
            After(kTowerGlideAfter, function()
                GameWorld:MoveCameraTo(vect2f(tower.x, tower.y - kTowerAboveMiddle), GameWorld:GetCameraScale(),
                    kTowerGlideSpeed, false)
            end)
        end
    end)
end

local function TakeDownArrows(crest)
    pointedAt[crest.id] = nil
    GameWorld:RemoveTrainingArrow(crest.point)
    GameWorld:RemoveTrainingArrow(TowerId(crest))
end

local Ridge = {}

function Ridge:OnEvent(name, text, position, text2)
    if GameWorld:GetIsGameOver() then
        return
    end
    local crest = CrestOfPoint(text)
    if name == "NT_POINT_CAPTURED" and crest then
        TakeDownArrows(crest)
        Mission.Done(crest.id)
        local next = NextCrest()
        if next then
            Say("The " .. crest.name .. " crest is ours, and its bunker is digging in. The other hive " ..
                "will know it by now: take the " .. next.name .. " crest.", "Commander")
            PointTo(next)
            GameWorld:CreatePathMarker(Mission.PosOf(crest.point), Mission.PosOf(next.point))
        else
            Say("The ridge is ours. From up here we can see Dry River. Well done.", "Commander")
        end
    elseif name == "NT_POINT_LOST" and crest and Mission.open and not Mission.open[crest.id] then
        -- A crest the swarm takes back is to be taken again.
        Mission.open[crest.id] = true
        GameWorld:ChangeObjectiveStatus(crest.id, "incomplete")
        GameWorld:AddNotice("The swarm has taken the " .. crest.name .. " crest back", true)
        Say("They've taken the " .. crest.name .. " crest back! Burn out the hive and stand on it again.",
            "Commander")
        PointTo(crest)
    elseif name == "NT_ALIEN_HIVE_KILLED" then
        GameWorld:MakeAnnouncement("Hive destroyed")
        local next = NextCrest()
        if next and (Mission.PosOf(next.point) - position):Length() < 5 then
            Say("Hive's down. Stand on the " .. next.name .. " crest's point before another one grows.",
                "Commander")
        end
    end
end

ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Ridge)
ScriptMgr:SubscribeToEvent("NT_POINT_LOST", Ridge)
ScriptMgr:SubscribeToEvent("NT_ALIEN_HIVE_KILLED", Ridge)

WarnWhenLastPointIsRaided("Base_Point",
    "Bugs on the landing pad! It's the only ground we hold: lose it and we're off the ridge. " ..
    "Get someone back there.", "The landing pad is under attack")

-- The towers dig in on the slopes with the hives.
After(150, function()
    for _, crest in ipairs(kCrests) do
        GameWorld:CreateEntity("DefTower", TowerId(crest), Mission.PosOf(crest.tower))
    end
end)

After(300, function()
    GameWorld:MakeAnnouncement("Day 11 - Ridge Line")
    for _, crest in ipairs(kCrests) do
        GameWorld:AddObjective(crest.id, "Take the " .. crest.name .. " crest: destroy its hive, " ..
            "then stand on its point")
    end
    Mission.Goals({ "West", "East" })
    Say("Seventh, the ridge is the high ground for thirty kilometres. Two crests, a hive on each: " ..
        "burn out each hive, then stand on its point until it's ours. West crest first.", "Commander",
        kScoutAt)
    PointTo(kCrests[1])
    GameWorld:CreatePathMarker(Mission.PosOf("Base_Point"), Mission.PosOf(kCrests[1].point))
end)

After(kScoutAt, function()
    Say("Orra. Something's dug into the slope below each crest: towers. They spit, or they breed. " ..
        "I'll mark each one as you come up on it: kill it before you climb.", "Scout")
    GameWorld:AddNotice("Alien towers on the slopes", true)
end)

After(kPadWordsAt, function()
    if NextCrest() == kCrests[1] then
        Say("Until a crest is ours, the landing pad is the only ground we hold. Its bunker holds it, " ..
            "but if the swarm takes it, we're off the ridge.", "Commander")
    end
end)

-- A tower down takes its arrow with it.
Every(1000, function()
    if GameWorld:GetIsGameOver() then
        return false
    end
    for _, crest in ipairs(kCrests) do
        if not Mission.Stands(TowerId(crest)) then
            GameWorld:RemoveTrainingArrow(TowerId(crest))
        end
    end
    return true
end)
