-- Random skirmish, difficulty 3: the gentlest cave: two nests, five marines and plenty of build points,
-- and a beginner's start (the squad takes its point as it lands, the nests wake slowly).
-- The cave is grown from the level seed, so a seed always gives the same map.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "random3",
    skin = "jungle.lua",
    area = 32000,
    nests = 2,
    marines = 5,
    startBP = 16,
    hiveLevel = 2,
    spawnRate = 20,
    apCrates = 2,
    bpCrates = 2,
    structurePower = 2.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
    },
    -- The first level the skirmish menu offers: a new player's first game.
    beginner = true,
})
