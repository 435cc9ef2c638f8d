-- A handler that posts again the event it hears: every post reaches every
-- such handler of the level once more, this one included.
Heard = 0
Echo = {}
function Echo:OnEvent(name, text, position, text2)
    Heard = Heard + 1
    GameWorld:RelayEvent(name, text, position, text2)
end
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Echo)
