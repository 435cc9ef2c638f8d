-- Random skirmish, difficulty 4: three nests with a turret line between them.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random4",
    skin = "caves.lua",
    area = 38000,
    nests = 3,
    marines = 4,
    startBP = 14,
    hiveLevel = 3,
    spawnRate = 30,
    apCrates = 1,
    bpCrates = 2,
    structurePower = 3.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
    },
})
