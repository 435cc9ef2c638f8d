-- A handler of the camera's edge scroll that never returns: each scroll it
-- hears counts until the budget stops it. The scroll is posted before the
-- simulation's step, and each one used to get a call's whole budget.
Count = 0
Looper = {}
function Looper:OnEvent(name, text, position, text2)
    while true do Count = Count + 1 end
end
ScriptMgr:SubscribeToEvent("NT_MAP_SCROLL", Looper)
