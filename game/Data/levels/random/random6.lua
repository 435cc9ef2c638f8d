-- Random skirmish, difficulty 6: four nests whose hives grow a level higher.
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random6",
    skin = "jungle.lua",
    area = 46000,
    nests = 4,
    marines = 4,
    startBP = 12,
    hiveLevel = 4,
    spawnRate = 42,
    apCrates = 1,
    bpCrates = 2,
    structurePower = 5.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
    },
})
