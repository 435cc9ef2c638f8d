-- Random skirmish, difficulty 7: four nests, fewer build points and a wider cave.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random7",
    skin = "caves.lua",
    area = 50000,
    nests = 4,
    marines = 4,
    startBP = 10,
    hiveLevel = 4,
    spawnRate = 50,
    apCrates = 1,
    bpCrates = 1,
    structurePower = 6.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
    },
})
