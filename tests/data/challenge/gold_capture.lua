-- A stand-in for the weekly challenge's "gold_capture.lua", until the real one is
-- written: it keeps what the challenge screen sent, so a test can see it
-- arrive, and builds the test yard's walls from the file beside it.

Level = {
    Parameters = {},
    Rules = {},
}

function Level.MapGenScript()
    GameWorld:SetParam("SeenScript", "gold_capture")
    GameWorld:SetParam("SeenLeaderboard", GameWorld:GetParam("Leaderboard"))
    GameWorld:SetParam("SeenSeed", GameWorld:GetParam("LevelSeed"))
    GameWorld:SetParam("SeenCustomScoring", GameWorld:GetParam("CustomScoring"))
    MapGeometry:LoadSVG("testyard.svg")
    return true
end
