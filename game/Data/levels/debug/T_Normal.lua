-- Normal alien traffic: two nests across an open floor from the squad, for
-- watching aliens walk and fight as in a level.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "T_Normal.svg",
    nests = { "NestA", "NestB" },
    marines = 4,
    startBP = 12,
    hiveLevel = 2,
    spawnRate = 30,
})
