-- A new level to start from: copy this script and its drawing, then draw
-- the floor and move the objects. One nest to take; taking it wins.

Include("DATA:levels/include/level_utils.lua")

MakeDrawnLevel({
    svg = "newlevel.svg",
    nests = { "NestA" },
    marines = 4,
    startBP = 10,
    hiveLevel = 1,
    spawnRate = 20,
})
