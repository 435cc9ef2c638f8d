-- Small helpers every level script may include.

-- Calls fn once, after ms milliseconds of play.
function After(ms, fn)
    ScriptMgr:DoDelayedCall(ms, function()
        fn()
        return false
    end)
end

-- Calls fn every ms milliseconds of play, for as long as it returns true.
function Every(ms, fn)
    ScriptMgr:DoDelayedCall(ms, fn)
end

-- Ends the level once, whatever calls it later.
function EndLevel(won)
    if GameWorld:GetIsGameOver() then
        return
    end
    GameWorld:GameOver(won)
end

function Minutes(m)
    return math.floor(m * 60000)
end

-- The player's marines still standing.
function SquadMarines()
    local marines = {}
    local team = GetPlayerTeam()
    for i = 0, GameWorld:GetEntityCount() - 1 do
        local entity = GameWorld:GetEntityByIndex(i)
        local marine = entity and entity:ToCHuman()
        if marine and marine:GetIsFriendly(team) and marine:GetIsPlayerControlled() and marine:GetHPFraction() > 0 then
            marines[#marines + 1] = marine
        end
    end
    return marines
end
