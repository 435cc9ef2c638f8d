-- Daily challenge, silver: four nests behind turrets and a mortar in a
-- wider cave, with fewer build points.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "silver_capture",
    skin = "caves.lua",
    area = 44000,
    nests = 4,
    marines = 4,
    startBP = 12,
    hiveLevel = 3,
    spawnRate = 40,
    apCrates = 1,
    bpCrates = 2,
    structurePower = 4.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
    },
})
