-- Helpers shared by the skins. A skin state has no standard library, so these
-- use nothing but the language itself.

SkinUtils = {}

-- A colour table from a colour text ("#rrggbb" or "#rrggbbaa").
function SkinUtils.Colour(text)
    return { color = text }
end

-- A colour table from channels in 0..1; alpha defaults to opaque.
function SkinUtils.Rgba(r, g, b, a)
    return { r = r, g = g, b = b, a = a or 1.0 }
end

-- A wall material. Walls block units: a material without Solid = true loses
-- its collision, so every wall material says so.
function SkinUtils.Wall(texture, trimGroup, colour)
    return { Texture = texture, TrimGroup = trimGroup, Colour = colour, Solid = true }
end

-- A material drawn on the floor that units walk over.
function SkinUtils.Floor(texture, colour)
    return { Texture = texture, Colour = colour, Solid = false }
end

-- The decal settings every shipped skin starts from; a skin changes the
-- fields that make its look.
function SkinUtils.BaseSkin()
    return {
        FloorNoiseDecals = "FloorNoise",
        WallContourDecals = "WallContour",
        FloorInfestDecals = "FloorInfest",
        WallInfestDecals = "WallInfest",

        AmbientOcculusion = true,
        WallDecalStencilOn = true,

        WallDecalThresholdJitter = 0.15,
        WallDecalOverlapFactor = 1.4,
        WallDecalAngleJitter = 0.4, -- radians, as every angle jitter
        WallDecalSizeJitter = 0.3,
        WallDecalShadowFactor = 0.6,
        WallDecalShadowCutoffStart = 0.2,
        WallDecalShadowCutoffEnd = 0.7,

        FloorDecalOverlapFactor = 1.2,

        WallInfestThresholdJitter = 0.2,
        WallInfestAngleJitter = 0.7,
        WallInfestSizeJitter = 0.4,
        WallInfestResolution = 12.0,
        WallInfestOverlapFactor = 1.5,
    }
end
