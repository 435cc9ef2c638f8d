-- Holds eight megabytes once, from its first update on.
ScriptMgr:SetUpdateCallback(function(step)
    Held = Held or string.rep(string.rep("x", 1024), 8 * 1024)
end)
