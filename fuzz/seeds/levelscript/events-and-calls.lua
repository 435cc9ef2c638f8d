-- A level that listens, counts and calls back over time.
Level = {
    MapSkinFilename = "jungle.lua",
    Captured = 0,
}

function Level.MapGenScript()
    Level.Built = true
end

function Level.GetLevelReward()
    return 10 + Level.Captured * 2.5
end

function Level.GetLevelProgress()
    return Level.Captured / 4
end

function Level.OnDebugCall(pos)
    Log("debug call at " .. pos.x .. ", " .. pos.y)
end

Watcher = {}
function Watcher:OnEvent(type, text, pos, text2)
    if type == "NT_POINT_CAPTURED" then
        Level.Captured = Level.Captured + 1
    elseif type == "NT_GAME_OVER" then
        ScriptMgr:UnsubscribeEvent(self)
        ScriptMgr:TerminateScript()
    end
    Last = text .. text2
end
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Watcher)
ScriptMgr:SubscribeToEvent("nt_game_over", Watcher)
ScriptMgr:SubscribeToEvent("NT_BEGIN_GAME", Watcher)

local elapsed = 0
local function Tick(ms)
    elapsed = elapsed + ms
    if elapsed > 40 then
        ScriptMgr:RemoveUpdateCallback(Tick)
    end
end
ScriptMgr:SetUpdateCallback(Tick)

ScriptMgr:DoDelayedCall(20, function()
    Waves = (Waves or 0) + 1
    return Waves < 3
end)
ScriptMgr:DoImmideateLoopedCall(16, function()
    return false
end)
