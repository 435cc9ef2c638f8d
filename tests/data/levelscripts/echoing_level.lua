-- A level whose own state and each of its additional scripts (as many as the
-- launch parameter "EchoCopies" says, two without it) post again the event
-- they hear, and that sets the echo off once, from its first delayed call.
Include("DATA:echoing_handler.lua")
local copies = GameWorld:GetParamInt("EchoCopies")
if GameWorld:GetParam("EchoCopies") == "" then copies = 2 end
for i = 1, copies do
    GameWorld:LoadAdditionalLUAFile("DATA:echoing_handler.lua")
end
ScriptMgr:DoDelayedCall(16, function()
    GameWorld:RelayEvent("NT_POINT_CAPTURED", "cp", vect2f(3, 4), "again")
end)
