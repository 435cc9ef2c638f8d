-- Random skirmish, difficulty 5: three nests guarded by turrets and a mortar, spawning faster.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random5",
    skin = "hatchery.lua",
    area = 42000,
    nests = 3,
    marines = 4,
    startBP = 12,
    hiveLevel = 3,
    spawnRate = 36,
    apCrates = 1,
    bpCrates = 2,
    structurePower = 4.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
    },
})
