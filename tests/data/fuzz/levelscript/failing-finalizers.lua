-- Garbage whose finalizers raise, then calls from the game that make new
-- objects for the script outside any protected call.
Level = { OnDebugCall = function() end }
for i = 1, 5000 do
    setmetatable({}, { __gc = function() error("finalizer") end })
end
local handler = { OnEvent = function() end }
ScriptMgr:SubscribeToEvent("NT_BEGIN_GAME", handler)
