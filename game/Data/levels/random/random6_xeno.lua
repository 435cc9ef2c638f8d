-- Random skirmish, difficulty 6, with mutations: the cave of difficulty 6
-- (four nests whose hives grow a level higher),
-- and each nest the marines take teaches the aliens one of 6 mutations,
-- at most 3 at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/xeno_template.lua")

MakeSkirmish({
    name = "random6_xeno",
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
    mutations = XenoMutations(6, 3),
})
