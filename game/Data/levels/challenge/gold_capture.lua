-- Daily challenge, gold: five nests at full strength in a hatchery, few
-- marines and fewer build points.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "gold_capture",
    skin = "hatchery.lua",
    area = 54000,
    nests = 5,
    marines = 4,
    startBP = 10,
    hiveLevel = 5,
    spawnRate = 60,
    apCrates = 1,
    bpCrates = 1,
    structurePower = 7.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_MORTAR,
        EntityArranger_EBType.BT_SIEGE,
    },
})
