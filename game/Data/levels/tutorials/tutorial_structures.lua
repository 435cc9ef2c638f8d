-- Dig In: the fifth lesson on the station's holo-range. The Sergeant has the
-- squad take a forward outpost (a bunker rises on a taken point), build a
-- turret on its pad and lay mines in the gap the east funnels into, then hold
-- the outpost while a live nest throws its raids at it.

Include("DATA:levels/include/general_utils.lua")

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 4,
        -- A turret and a minefield, with a little to spare for a second try.
        StartBuildPoints = 20,
        MaxHiveLevel = 3,
        MaxSpawnRate = 60,
    },
    Rules = {},
    -- What the build menu offers here, and the bunkers a taken point raises.
    MarineUpgrades = {
        Default = "locked",
        Active = { "MU_TURRET", "MU_MINES", "MU_BUNKERS" },
    },
}

function Level.MapGenScript()
    MapGeometry:LoadSVG("tutorial_structures.svg")
    MapEntities:LoadSVG("tutorial_structures.svg")
    return true
end

local kOutpost = "Outpost_Point"
-- How long the outpost must stand once the nest wakes.
local kHoldMs = Minutes(1.5)
-- The aliens' spawning while the squad takes the outpost and builds, and
-- once the nest wakes: the lesson is the defence, not the first fight.
local kQuietSpawnRate = 10
local kWaveSpawnRate = 60
local kBeat = 4000
-- Where the view is put for the building: the gap this far right of and
-- above its middle (world units; 94 and 90 pixels at the game's scale), and
-- the glide's pace (about a second).
local kGapRightOfMiddle = 25
local kGapAboveMiddle = 24
local kSiteGlideSpeed = 3

local function PosOf(id)
    local entity = GameWorld:GetEntityById(id)
    if entity then
        return entity:GetPos()
    end
    Log("tutorial_structures: no marker " .. id)
    return vect2f()
end

local Lesson = { stage = "start", built = {} }

local function Built(what)
    return Lesson.built[what] == true
end

local function StartHold()
    if Lesson.stage ~= "building" then
        return
    end
    Lesson.stage = "hold"
    GameWorld:SetSpawnRate(kWaveSpawnRate)
    GameWorld:SpawnHive(PosOf("NestSite"))
    GameWorld:AddObjective("hold", "Hold the outpost until the range goes quiet", "incomplete")
    GameWorld:MakeAnnouncement("LIVE NEST IN THE EAST")
    GameWorld:ShowText("Line's built. Now I wake the nest out east, and it'll send everything it has "
        .. "through that gap. Stay on the point, let the turret and the mines do the work.", "Sergeant")
    After(kHoldMs, function()
        if Lesson.stage ~= "hold" then
            return
        end
        Lesson.stage = "done"
        GameWorld:ChangeObjectiveStatus("hold", "complete")
        GameWorld:ShowText("Range is quiet and the outpost stands. You dug in and they broke on it. "
            .. "That's a defence line. Out in the field the turret and the mines are yours too: "
            .. "BUILD, or B.", "Sergeant")
        After(kBeat, function()
            EndLevel(true)
        end)
    end)
end

local function CheckLine()
    if Built("Turret") and Built("MineField") and Built("Bunker") then
        After(kBeat, StartHold)
    end
end

function Lesson:OnEvent(name, text, position, text2)
    if name == "NT_POINT_CAPTURED" and text == kOutpost and Lesson.stage == "start" then
        Lesson.stage = "building"
        GameWorld:ChangeObjectiveStatus("outpost", "complete")
        GameWorld:RemoveTrainingArrow(kOutpost)
        GameWorld:AddObjective("bunker", "Let the bunker rise on the outpost point", "incomplete")
        GameWorld:AddObjective("turret", "Build a turret on the north pad: BUILD, then TURRET, then click the pad",
            "incomplete")
        GameWorld:AddObjective("mines", "Lay a minefield in the east gap (B, then R, then click the gap)",
            "incomplete")
        -- A ring on the build menu's button, not a guide arrow: the way from
        -- the middle of the view down to that corner runs through the
        -- Sergeant's words.
        GameWorld:SetUIHighlight("constructionMenu", "Toggle:Armoury", true)
        GameWorld:CreateTrainingArrow("TurretPad")
        GameWorld:CreateTrainingArrow("MineGap")
        -- The view glides to the build sites, the gap just right of and
        -- above its middle, the pad above it: the armoury menu opens over
        -- the right of the screen, the Sergeant's words stand below the
        -- middle and the objectives on the left, and a gap further right or
        -- lower lay under one of them when the player clicked it (the squad
        -- on the outpost, level with the gap, stays above the objectives).
        local gap = PosOf("MineGap")
        GameWorld:MoveCameraTo(vect2f(gap.x - kGapRightOfMiddle, gap.y - kGapAboveMiddle),
            GameWorld:GetCameraScale(), kSiteGlideSpeed, false)
        GameWorld:ShowText("Point's yours, and the bunker's digging itself in. Now spend your build points: "
            .. "open the build menu, down there, pick the turret and put it on the north pad. "
            .. "Then mines in the gap: B, R, click.", "Sergeant")
    elseif name == "NT_POINT_LOST" and text == kOutpost and Lesson.stage == "hold" then
        Lesson.stage = "lost"
        GameWorld:ChangeObjectiveStatus("hold", "failed")
        GameWorld:ShowText("They took the outpost. Reset the range, marines.", "Sergeant")
        After(kBeat, function()
            EndLevel(false)
        end)
    elseif name == "NT_ENTITY_BUILD_FINISHED" then
        if text2 == "Turret" and not Built("Turret") then
            Lesson.built.Turret = true
            GameWorld:ChangeObjectiveStatus("turret", "complete")
            GameWorld:RemoveTrainingArrow("TurretPad")
            GameWorld:SetUIHighlight("constructionMenu", "Toggle:Armoury", false)
            GameWorld:ShowText("Turret's up. It shoots whatever it sees, and it never needs a rest.", "Sergeant")
        elseif text2 == "MineField" and not Built("MineField") then
            Lesson.built.MineField = true
            GameWorld:ChangeObjectiveStatus("mines", "complete")
            GameWorld:RemoveTrainingArrow("MineGap")
        elseif text2 == "Bunker" and not Built("Bunker") then
            Lesson.built.Bunker = true
            GameWorld:ChangeObjectiveStatus("bunker", "complete")
            GameWorld:AddNotice("Bunker complete: it repairs what stands around it", false)
        else
            return
        end
        CheckLine()
    end
end

ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Lesson)
ScriptMgr:SubscribeToEvent("NT_POINT_LOST", Lesson)
ScriptMgr:SubscribeToEvent("NT_ENTITY_BUILD_FINISHED", Lesson)

After(100, function()
    GameWorld:SetSpawnRate(kQuietSpawnRate)
    GameWorld:AddObjective("outpost", "Take the outpost point in the middle of the range", "incomplete")
    GameWorld:CreateTrainingArrow(kOutpost)
    GameWorld:CreatePathMarker(PosOf("Range_Point"), PosOf(kOutpost))
    GameWorld:ShowText("Today you learn to dig in. Walk the squad onto the outpost point. Take a point "
        .. "and the bunker crews raise a bunker on it: free, and it holds.", "Sergeant")
end)
