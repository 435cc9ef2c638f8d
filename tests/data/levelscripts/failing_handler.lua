-- A handler that fails with a long message at every event it hears: each
-- failure is a line of the game's about the script, written once its call
-- has ended.
Failer = {}
function Failer:OnEvent(name, text, position, text2)
    error(string.rep("broken ", 500))
end
ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Failer)
