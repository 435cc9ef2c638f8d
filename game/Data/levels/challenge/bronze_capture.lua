-- Daily challenge, bronze: a small cave of the day's seed with three nests;
-- the score is the most points held at once, which the world reports itself.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "bronze_capture",
    skin = "jungle.lua",
    area = 34000,
    nests = 3,
    marines = 5,
    startBP = 16,
    hiveLevel = 2,
    spawnRate = 25,
    apCrates = 2,
    bpCrates = 2,
    structurePower = 2.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
    },
})
