-- The alien side's testbed for weapon teams: three nests along a hall with
-- alcoves, against a squad of six with plenty of build points.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "AS_Testbed.svg",
    nests = { "NestA", "NestB", "NestC" },
    marines = 6,
    startBP = 30,
    hiveLevel = 3,
    spawnRate = 40,
})
