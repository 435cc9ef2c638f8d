-- The default skin: damp brown rock over a dusty floor. Every level starts
-- with it; a level that names no skin of its own keeps it.

Include("DATA:levels/skins/skin_utils.lua")

LevelSkin = SkinUtils.BaseSkin()

LevelSkin.FloorTexture = "CaveFloor"
LevelSkin.WallTexture = "CaveWall"
LevelSkin.WallColour = "#4a3c2e"

LevelSkin.WallDecalColour = SkinUtils.Rgba(0.32, 0.26, 0.2, 0.9)
LevelSkin.FloorDecalColour = SkinUtils.Rgba(0.45, 0.4, 0.33, 0.5)
LevelSkin.WallInfestColour = SkinUtils.Rgba(0.42, 0.12, 0.3, 0.85)

LevelSkin.Materials = {
    SolidWall = SkinUtils.Wall("CaveWall", "CaveTrims", SkinUtils.Colour("#4a3c2e")),
    Floor = SkinUtils.Floor("CaveFloor", SkinUtils.Colour("#7d6e5a")),
}
