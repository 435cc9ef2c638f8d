-- Random skirmish, difficulty 9, with mutations: the cave of difficulty 9
-- (the hardest: six nests, three marines and few build points),
-- and each nest the marines take teaches the aliens one of 12 mutations,
-- at most 6 at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/xeno_template.lua")

MakeSkirmish({
    name = "random9_xeno",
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
    mutations = XenoMutations(12, 6),
})
