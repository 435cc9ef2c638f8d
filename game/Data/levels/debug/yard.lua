-- Debug yard: the test yard's walls and objects, listed on the debug level
-- screen for trying units and rules in the running game. No enemy and no
-- objective.

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 4,
        StartBuildPoints = 10,
        MaxHiveLevel = 2,
    },
    Rules = {
        NoReinforcements = true,
    },
}

function Level.MapGenScript()
    MapGeometry:LoadSVG("yard.svg")
    MapEntities:LoadSVG("yard.svg")
    return true
end
