-- Test Yard: a small walled yard with two rocks and a camera start. No enemy
-- and no objective: a place to try units and rules, and the level the
-- tests build without a window.

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 4,
        StartBuildPoints = 10,
        StartBPMultiplier = 1.25,
        MaxHiveLevel = 2,
    },
    Rules = {
        NoReinforcements = true,
    },
}

-- The walls and floor, then the objects drawn in the same file: the start
-- camera, the squad's spawn, a workshop and two tower pads. An object file
-- that cannot be read fails the level on its own.
function Level.MapGenScript()
    MapGeometry:LoadSVG("testyard.svg")
    MapEntities:LoadSVG("testyard.svg")
    return true
end

-- The debug call marks where it was made, so a test can see it arrive.
function Level.OnDebugCall(position)
    Level.lastDebugCall = position
end
