-- An update callback that never returns: it counts until the budget stops it.
Count = 0
ScriptMgr:SetUpdateCallback(function(step)
    while true do Count = Count + 1 end
end)
