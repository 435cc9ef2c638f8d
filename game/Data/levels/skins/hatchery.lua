-- Deep inside the hive: walls of grown chitin, a floor wet with slime, and
-- the infestation already everywhere.

Include("DATA:levels/skins/skin_utils.lua")

LevelSkin = SkinUtils.BaseSkin()

LevelSkin.FloorTexture = "HatcheryFloor"
LevelSkin.WallTexture = "HatcheryWall"
LevelSkin.WallColour = "#3b1f33"

LevelSkin.WallDecalColour = SkinUtils.Rgba(0.35, 0.15, 0.3, 0.9)
LevelSkin.FloorDecalColour = SkinUtils.Rgba(0.3, 0.35, 0.2, 0.6)
LevelSkin.WallInfestColour = SkinUtils.Rgba(0.6, 0.15, 0.4, 1.0)
LevelSkin.WallInfestSizeJitter = 0.6
LevelSkin.WallInfestOverlapFactor = 1.8

LevelSkin.Materials = {
    SolidWall = SkinUtils.Wall("HatcheryWall", "HatcheryTrims", SkinUtils.Colour("#3b1f33")),
    Floor = SkinUtils.Floor("HatcheryFloor", SkinUtils.Colour("#4c5a36")),
}
