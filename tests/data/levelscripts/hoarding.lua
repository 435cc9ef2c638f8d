-- Holds eight megabytes once, from its first update on, in strings of a
-- megabyte (the longest a script may make).
ScriptMgr:SetUpdateCallback(function(step)
    if Held then return end
    local held = {}
    for i = 1, 8 do held[i] = string.rep(string.rep("x", 1023) .. (i % 10), 1024) end
    Held = held
end)
