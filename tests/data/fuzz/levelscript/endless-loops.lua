-- Endless loops everywhere the game calls a level: its set-up, its functions,
-- an update callback, a delayed call and an event handler. Each call ends at
-- the script budget.
Level = {
    MapGenScript = function() while true do end end,
    GetLevelReward = function() while true do pcall(function() while true do end end) end end,
}
local handler = { OnEvent = function() while true do end end }
for i = 1, 45 do
    ScriptMgr:SubscribeToEvent(i, handler)
end
ScriptMgr:SubscribeToEvent("NT_BEGIN_GAME", handler)
ScriptMgr:SetUpdateCallback(function() coroutine.wrap(function() while true do end end)() end)
ScriptMgr:DoDelayedCall(1, function() while true do end end)
while true do end
