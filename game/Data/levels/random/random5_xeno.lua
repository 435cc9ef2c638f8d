-- Random skirmish, difficulty 5, with mutations: the cave of difficulty 5
-- (three nests guarded by turrets and a mortar, spawning faster),
-- and each nest the marines take teaches the aliens one of 4 mutations,
-- at most 2 at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/xeno_template.lua")

MakeSkirmish({
    name = "random5_xeno",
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
    mutations = XenoMutations(4, 2),
})
