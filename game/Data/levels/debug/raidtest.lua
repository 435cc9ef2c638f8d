-- Raid test: the squad's point inside a ring wall with three gaps, nests
-- outside in three directions, so raids come from every side.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "raidtest.svg",
    nests = { "NestA", "NestB", "NestC" },
    marines = 4,
    startBP = 14,
    hiveLevel = 3,
    spawnRate = 40,
})
