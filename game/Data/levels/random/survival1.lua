-- Survival: the marines land by their point in a generated cave and must
-- hold out for ten minutes while the nests round them spawn faster every
-- minute. Losing the landing point and every other point ends it; taking
-- every nest wins it early.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "survival1",
    skin = "jungle.lua",
    area = 40000,
    nests = 3,
    marines = 5,
    startBP = 18,
    hiveLevel = 3,
    spawnStart = 10,
    spawnRate = 50,
    spawnRamp = 5,
    apCrates = 2,
    bpCrates = 2,
    survive = Minutes(10),
})
