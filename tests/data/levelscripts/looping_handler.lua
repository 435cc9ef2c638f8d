-- An event handler that never returns: each event it hears counts until the
-- budget stops it.
Count = 0
Looper = {}
function Looper:OnEvent(name, text, position, text2)
    while true do Count = Count + 1 end
end
ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Looper)
