-- Forty long lines a step, each step within its allowance: without a total,
-- gigabytes of log an hour.
local line = string.rep("chatter ", 200)
ScriptMgr:SetUpdateCallback(function(step)
    for i = 1, 40 do Log(line) end
end)
