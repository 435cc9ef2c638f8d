-- Daily challenge, horde: the swarm grows every minute without end, and the
-- score is the seconds the marines held their landing point. The level
-- reports its own score (the challenge screen launches it with custom
-- scoring), every ten seconds and once more when it ends.

Include("DATA:levels/include/level_utils.lua")

MakeSkirmish({
    name = "horde",
    skin = "hatchery.lua",
    area = 40000,
    nests = 4,
    marines = 5,
    startBP = 20,
    hiveLevel = 3,
    spawnRate = 90,
    apCrates = 2,
    bpCrates = 3,
    structurePower = 2.0,
    structures = {
        EntityArranger_EBType.BT_TURRET,
    },
    spawnStart = 20,
    spawnRamp = 10,
    endless = true,
})

local kReportMs = 10000
local held = 0
local function Report()
    GameWorld:SendMessageUp({ Source = "ScoreUpdate", Score = held, Leaderboard = "Horde" })
end
Every(kReportMs, function()
    if GameWorld:GetIsGameOver() then
        Report()
        return false
    end
    held = held + math.floor(kReportMs / 1000)
    Report()
    return true
end)
