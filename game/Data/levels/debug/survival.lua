-- Survival on the alien testbed: hold the point for five minutes while the
-- three nests spawn faster every minute.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "AS_Testbed.svg",
    nests = { "NestA", "NestB", "NestC" },
    marines = 4,
    startBP = 16,
    hiveLevel = 3,
    spawnStart = 15,
    spawnRate = 60,
    spawnRamp = 10,
    survive = Minutes(5),
})
