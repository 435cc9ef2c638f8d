for i = 1, 16000 do ScriptMgr:SetUpdateCallback(function() return i end) end
for i = 1, 1000000 do GameWorld:CreateEntity("Marker", "m", vect2f(100, 100)) end
