-- Random skirmish, difficulty 8: five nests at full hive strength.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random8",
    skin = "hatchery.lua",
    area = 56000,
    nests = 5,
    marines = 4,
    startBP = 10,
    hiveLevel = 5,
    spawnRate = 56,
    apCrates = 1,
    bpCrates = 1,
    structurePower = 7.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
    },
})
