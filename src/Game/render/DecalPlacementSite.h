#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"

#include <string>
#include <vector>

// A point on a wall outline with the unit normal of the edge it lies on.
struct DecalWallSample
{
    vect2f position;
    vect2f normal;
};

// What the decal placement passes need of a level: its walls, its size and
// the look its skin asks for. The game world answers from its vector map and
// level skin; tests answer from a small map of their own. Read on the thread
// that builds the level, while nothing else touches it.
class IDecalPlacementSite
{
public:
    virtual ~IDecalPlacementSite() = default;

    // The map rectangle, from (0, 0) to the map's width and height.
    virtual rectf GetMapBounds() const = 0;
    // Points every `spacing` units along the outline of every solid wall.
    virtual void SampleWallEdges(std::vector<DecalWallSample>& out, float spacing) const = 0;
    virtual vect2f GetNearestWallPoint(const vect2f& p) const = 0;
    virtual bool IsInsideWall(const vect2f& p) const = 0;
    // Distance to the nearest wall, at most cap.
    virtual float GetWallDistance(const vect2f& p, float cap) const = 0;
    virtual float GetBaseSpriteScale() const = 0;
    // A number of the level skin; 0 when the skin has none.
    virtual float GetSkinNumber(const std::string& name) const = 0;
    // A colour table of the level skin; opaque black when the skin has none.
    virtual CColour GetSkinColour(const std::string& name) const = 0;
};
