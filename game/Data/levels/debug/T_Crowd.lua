-- Crowd: four nests side by side whose swarms meet in one crowd on their
-- way to the squad; the spawn rate is high from the start.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "T_Crowd.svg",
    nests = { "NestA", "NestB", "NestC", "NestD" },
    marines = 5,
    startBP = 16,
    hiveLevel = 3,
    spawnRate = 80,
})
