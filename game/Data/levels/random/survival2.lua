-- Survival, the long night: fifteen minutes in a hatchery among five nests,
-- whose swarm starts strong and keeps growing, with turrets and mortars
-- between them.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "survival2",
    skin = "hatchery.lua",
    area = 52000,
    nests = 5,
    marines = 5,
    startBP = 14,
    hiveLevel = 4,
    spawnStart = 25,
    spawnRate = 80,
    spawnRamp = 6,
    apCrates = 2,
    bpCrates = 2,
    structurePower = 4.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_TURRET,
        EntityArranger_EBType.BT_MORTAR,
    },
    survive = Minutes(15),
})
