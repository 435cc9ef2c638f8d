-- A stand-in for the custom game's random-map script ("custom_xeno.lua"), until the
-- real one is written: it keeps what the set-up screen sent, so a test can
-- see it arrive, and builds the test yard's walls from the file beside it.

Level = {
    Parameters = {},
    Rules = {},
}

function Level.MapGenScript()
    GameWorld:SetParam("SeenScript", "custom_xeno")
    GameWorld:SetParam("SeenHiveCount", GameWorld:GetParamInt("Custom:HiveCount"))
    GameWorld:SetParam("SeenRespawn", GameWorld:GetParamFloat("Custom:HiveRespawn"))
    GameWorld:SetParam("SeenMimics", GameWorld:GetParamBool("Custom:MimicOn"))
    GameWorld:SetParam("SeenMutations", GameWorld:GetParam("Custom:PossibleMutations"))
    MapGeometry:LoadSVG("testyard.svg")
    return true
end
