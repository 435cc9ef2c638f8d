ScriptMgr:SetUpdateCallback(function() P = vect2f(1, 2) end)
