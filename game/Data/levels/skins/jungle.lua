-- An overgrown surface site: walls of rock and roots, a floor of moss. No
-- ambient shading under the open sky.

Include("DATA:levels/skins/skin_utils.lua")

LevelSkin = SkinUtils.BaseSkin()

LevelSkin.FloorTexture = "JungleFloor"
LevelSkin.WallTexture = "JungleWall"
LevelSkin.WallColour = "#2f4a26"
LevelSkin.AmbientOcculusion = false

LevelSkin.WallDecalColour = SkinUtils.Rgba(0.2, 0.32, 0.16, 0.9)
LevelSkin.FloorDecalColour = SkinUtils.Rgba(0.3, 0.45, 0.22, 0.5)
LevelSkin.WallInfestColour = SkinUtils.Rgba(0.45, 0.15, 0.35, 0.85)
LevelSkin.WallDecalAngleJitter = 1.0

LevelSkin.Materials = {
    SolidWall = SkinUtils.Wall("JungleWall", "JungleTrims", SkinUtils.Colour("#2f4a26")),
    Floor = SkinUtils.Floor("JungleFloor", SkinUtils.Colour("#5b7a3e")),
}
