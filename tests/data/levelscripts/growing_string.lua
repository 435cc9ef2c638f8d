-- Twenty thousand appends of a kilobyte to one string: few instructions, but
-- each copies the whole string so far.
ScriptMgr:SetUpdateCallback(function(step)
    local text = ""
    for i = 1, 20000 do text = text .. string.rep("x", 1024) end
    Done = true
end)
