-- Random skirmish, difficulty 9: the hardest: six nests, three marines and few build points.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random9",
    skin = "caves.lua",
    area = 62000,
    nests = 6,
    marines = 3,
    startBP = 8,
    hiveLevel = 5,
    spawnRate = 64,
    apCrates = 0,
    bpCrates = 1,
    structurePower = 8.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
    },
})
