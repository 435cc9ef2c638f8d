-- Dry River, day 15: from the ridge the Seventh looks down on the bed of
-- the river that watered the colony's fields. The hives have choked its
-- pumping station at the head of the valley, and the bed below has run dry.
-- Two points hold the way up (the ford on the western bend and the broken
-- weir), each with a hive; two towers guard the station's intake yard, and
-- the station's own point lies in the yard. Each point the squad takes is
-- ground it holds, and the hives raid it to take it back; the hives wake
-- as the squad pushes up the bed. Brutes wallow in the last pool under the
-- station and come out once the weir is open.

Include("DATA:levels/include/mission_utils.lua")

-- The points up the bed, in the order the squad meets them: each rises on
-- the drawing's marker of that name, and takes the name as its id.
local kBed = {
    { id = "Ford", marker = "Nest_Ford", name = "the ford" },
    { id = "Weir", marker = "Nest_Weir", name = "the weir" },
}
local kStation = { id = "Station", marker = "Nest_Station", name = "the pumping station" }
local kTowers = { "Tower_IntakeWest", "Tower_IntakeEast" }
-- The brutes in the pool: a disc of this radius holds two of them.
local kPoolBrutes = 3
-- How close the squad must come to the yard for the station's welcome.
local kYardReach = 60
-- The hives wake as the squad pushes up the bed: their spawn rate with no
-- point of the bed taken yet, with one, and with both. The bed is one
-- channel, so every wave meets the squad head on; and at the station the
-- towers and the pool's brutes are the rise enough.
local kTide = { 2, 3, 3 }

Mission.Drawn({
    svg = "mission2.svg",
    skin = "jungle.lua",
    -- Raised below as points the squad must hold, not hives alone.
    nests = {},
    marines = 4,
    startBP = 16,
    hiveLevel = 2,
    spawnRate = kTide[#kTide],
    upgrades = Mission.TrainedKit,
})

local taken = {}
local bedCount = 0
-- Whether the squad has come within sight of the station's yard.
local yardSeen = false

-- The id of a tower raised on the marker of that id.
local function TowerId(markerId)
    return markerId .. "_Tower"
end

local function TowersLeft()
    local left = 0
    for _, id in ipairs(kTowers) do
        if Mission.Stands(TowerId(id)) then
            left = left + 1
        end
    end
    return left
end

local function BedPoint(id)
    for _, point in ipairs(kBed) do
        if point.id == id then
            return point
        end
    end
    return nil
end

-- The pool's brutes stay down in the mud until the weir is open; then the
-- squad's push up the bed brings them out.
local function WakeThePool()
    if GameWorld:GetIsGameOver() then
        return
    end
    GameWorld:CreateEntity("Brutes", "", Mission.PosOf("Last_Pool"), kPoolBrutes)
    Mission.Say("Movement in the last pool under the station. Big, slow... brutes, wallowing in what is left of the water. They have heard us.", "Scout")
    GameWorld:AddNotice("Brutes in the last pool", true)
end

-- The first time the squad takes a point of the bed: the tide rises, and
-- the weir opens the way to the pool.
local function BedPointTaken(point)
    if taken[point.id] then
        GameWorld:AddNotice("We hold " .. point.name .. " again.", false)
        return
    end
    taken[point.id] = true
    bedCount = bedCount + 1
    GameWorld:SetSpawnRate(kTide[bedCount + 1])
    GameWorld:ChangeObjectiveText("riverbed", "Push up the riverbed (" .. bedCount .. "/" .. #kBed .. ")")
    GameWorld:RemoveTrainingArrow(point.id)
    if point.id == "Ford" then
        Mission.Say("The ford is ours. Hold it, and keep moving up the bed: the weir is next. The hives will feel that one.", "Commander")
        GameWorld:CreateTrainingArrow("Weir")
    else
        GameWorld:MakeAnnouncement("The weir is open.")
        After(4000, WakeThePool)
        -- Up the last of the bed to the station; the yard's towers are
        -- marked once the squad can see them.
        if not yardSeen then
            GameWorld:CreateTrainingArrow(kStation.id)
        end
    end
    if bedCount == #kBed then
        Mission.Done("riverbed")
    end
end

local Points = {}
function Points:OnEvent(name, text, position, text2)
    if name == "NT_POINT_CAPTURED" then
        if text == kStation.id then
            GameWorld:MakeAnnouncement("The pumping station is ours.")
            Mission.Done("station")
        elseif BedPoint(text) then
            BedPointTaken(BedPoint(text))
        end
    elseif name == "NT_POINT_LOST" then
        local point = BedPoint(text)
        if point then
            GameWorld:AddNotice("The swarm has taken " .. point.name .. " back!", true)
        end
    end
end
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Points)
ScriptMgr:SubscribeToEvent("NT_POINT_LOST", Points)

-- The points rise with their hives, and the towers dig in at the intake;
-- the markers join the world with the first step.
After(100, function()
    for _, point in ipairs({ kBed[1], kBed[2], kStation }) do
        GameWorld:CreateEntity("SpawnPoint", point.id, point.marker)
    end
    for _, id in ipairs(kTowers) do
        GameWorld:CreateEntity("DefTower", TowerId(id), Mission.PosOf(id))
    end
end)

After(200, function()
    -- The level's spawn rate is the most the tide reaches (it is read after
    -- the script); the bed starts quiet.
    GameWorld:SetSpawnRate(kTide[1])
    GameWorld:MakeAnnouncement("Day 15 - Dry River")
    GameWorld:AddObjective("riverbed", "Push up the riverbed (0/" .. #kBed .. ")")
    GameWorld:AddObjective("towers", "Silence the towers at the intake (0/" .. #kTowers .. ")")
    GameWorld:AddObjective("station", "Retake the pumping station")
    Mission.Goals({ "riverbed", "towers", "station" }, function()
        Mission.Say("Sato has the sluices open. Water is running in Dry River again, and the colony's fields drink tonight. Hollow Town is next up the valley.", "Commander")
    end)

    Mission.Say("Dry River. It watered every field of the colony until the hives choked its pumping station. Push up the bed, hold what you take, and win the station back.", "Commander")
    After(6000, function()
        Mission.Say("Two nests in the bed on my scope: the ford on the west bend, and one dug into the old weir. The weir has two gaps; use them.", "Scout")
    end)
    After(12000, function()
        Mission.Say("Our landing point is our foothold, and so is every point we take. If the swarm takes back every one of them, we are finished here.", "Commander")
    end)
    GameWorld:CreatePathMarker(Mission.PosOf("Landing_Point"), Mission.PosOf("Nest_Ford"))
    GameWorld:CreateTrainingArrow("Ford")

    Mission.OnReach(Mission.PosOf(kStation.marker), kYardReach, function()
        yardSeen = true
        Mission.Say("The station's intake. Two towers either side of the yard, and the nest right in front of the pump house. Towers first, or they will chew us up in the open.", "Tech")
        -- The towers before the nest: its arrow comes back once they fall.
        GameWorld:RemoveTrainingArrow(kStation.id)
        for _, id in ipairs(kTowers) do
            if Mission.Stands(TowerId(id)) then
                GameWorld:CreateTrainingArrow(TowerId(id))
            end
        end
    end)

    local towersDown = 0
    Every(1000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        local down = #kTowers - TowersLeft()
        if down ~= towersDown then
            towersDown = down
            GameWorld:ChangeObjectiveText("towers", "Silence the towers at the intake (" .. down .. "/" .. #kTowers .. ")")
            for _, id in ipairs(kTowers) do
                if not Mission.Stands(TowerId(id)) then
                    GameWorld:RemoveTrainingArrow(TowerId(id))
                end
            end
        end
        if down == #kTowers then
            GameWorld:MakeAnnouncement("The intake is quiet.")
            Mission.Done("towers")
            if not Mission.Held(kStation.id) then
                Mission.Say("Towers down. Now the nest in the yard: burn its hive and stand on the station's point.", "Commander")
                GameWorld:CreateTrainingArrow(kStation.id)
            end
            return false
        end
        return true
    end)
end)
