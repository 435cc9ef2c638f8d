-- Random skirmish, medium difficulty: a fresh cave for every game, grown from
-- the level seed, with the marines' landing area, three alien capture points,
-- crates and a few infested buildings laid out by the entity arranger. The
-- same seed always gives the same map, so a recorded game replays.

Include("DATA:levels/include/level_utils.lua")

Level = {
    MapSkinFilename = "caves.lua",
    Parameters = {
        MarineCount = 4,
        StartBuildPoints = 12,
        MaxHiveLevel = 3,
        MaxSpawnRate = 30,
    },
    Rules = {},
}

-- The size of the cave in square units, and the share of it grown at full
-- size (the rest is grown small and scaled up, which is quicker and gives
-- broader tunnels).
local kCaveArea = 36000
local kFullSizeShare = 0.5

-- How the arranger spaces things out on this difficulty: alien points keep
-- their distance from the landing area, so the marines get a moment to dig in.
local kArrangement = {
    CapPtControlRadius = 70,
    CapPtDangerRadius = 30,
    CapPtMinNearDist = 8,
    ArrangementStartingPower = 100,
    ArrangementPowerIncrement = 50,
    BPCrateDefTowers = 3,
}

local kAlienPoints = {
    -- first kind?, fewest and most points seeing it, counts danger?, exclusion radius, name
    { false, 0, 1, true, 20, "Nest_West" },
    { false, 0, 2, true, 20, "Nest_East" },
    { false, 1, 3, true, 20, "Nest_Deep" },
}

-- Infested buildings between the nests: a turret line and a mortar, bought
-- from this power.
local kStructurePower = 3.0
local kStructures = {
    EntityArranger_EBType.BT_TURRET,
    EntityArranger_EBType.BT_TURRET,
    EntityArranger_EBType.BT_MORTAR,
}

local function Arrange()
    MapEntities:SetParameters(kArrangement)
    MapEntities:GenerateLocations()

    MapEntities:PlaceLandingArea(kLandingClearance)
    -- The marines' point within sight of where they land.
    MapEntities:PlaceCapPoint(true, 1, 1, false, 25, "Landing_Point")
    for _, point in ipairs(kAlienPoints) do
        MapEntities:PlaceCapPoint(point[1], point[2], point[3], point[4], point[5], point[6])
    end
    MapEntities:PlaceAPCrate(15, 45, 10)
    MapEntities:PlaceBPCrate(20, 60, 10)
    MapEntities:PlaceBPCrate(20, 60, 10)
    MapEntities:PlaceEnemyStuctures(kStructurePower, kStructures)
    MapEntities:FinalizePlacement()
end

-- The squad lands on the landing area: a cave without room for one is grown
-- again (see GrowCaveWithLandingArea).
function Level.MapGenScript()
    Level.landingArea = GrowCaveWithLandingArea("random2", kCaveArea, kFullSizeShare, Arrange)
end

-- The contest's end (every point held wins, every point lost loses) and
-- the objectives list that says so.
local kContest = { name = "random2", generated = true, spawnRate = Level.Parameters.MaxSpawnRate }
ContestEnding(kContest)
ShowContestObjectives(kContest)
QuietStart(kContest)
