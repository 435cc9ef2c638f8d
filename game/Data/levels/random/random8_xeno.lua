-- Random skirmish, difficulty 8, with mutations: the cave of difficulty 8
-- (five nests at full hive strength),
-- and each nest the marines take teaches the aliens one of 10 mutations,
-- at most 5 at once.

Include("DATA:levels/include/level_utils.lua")
Include("DATA:levels/include/xeno_template.lua")

MakeSkirmish({
    name = "random8_xeno",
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
    mutations = XenoMutations(10, 5),
})
