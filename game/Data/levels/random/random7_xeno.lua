-- Random skirmish, difficulty 7, with mutations: the cave of difficulty 7
-- (four nests, fewer build points and a wider cave),
-- and each nest the marines take teaches the aliens one of 8 mutations,
-- at most 4 at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/xeno_template.lua")

MakeSkirmish({
    name = "random7_xeno",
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
    mutations = XenoMutations(8, 4),
})
