-- Crowd among obstacles: the crowd of T_Crowd flows round a field of
-- pillars to reach the squad.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "T_CrowdObstacle.svg",
    nests = { "NestA", "NestB", "NestC", "NestD" },
    marines = 5,
    startBP = 16,
    hiveLevel = 3,
    spawnRate = 80,
})
