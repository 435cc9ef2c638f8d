-- An update callback, a looped call and an event subscription, each made
-- inside a coroutine that is collected straight after: the game keeps all
-- three past the coroutine's end.
Ticks, Fired, Heard = 0, 0, 0
Listener = {}
function Listener:OnEvent() Heard = Heard + 1 end

local maker = coroutine.create(function()
    ScriptMgr:SetUpdateCallback(function(step) Ticks = Ticks + 1 end)
    ScriptMgr:DoImmideateLoopedCall(16, function() Fired = Fired + 1 return true end)
    ScriptMgr:SubscribeToEvent("NT_GAME_OVER", Listener)
end)
coroutine.resume(maker)
maker = nil
collectgarbage()
-- Overwrite what the coroutine held, so that a reference left to its thread
-- reads bytes of ours.
local filler = {}
for n = 100, 260 do
    for k = 1, 8 do filler[#filler + 1] = string.rep("\255", n - 1) .. string.char(k) end
end
