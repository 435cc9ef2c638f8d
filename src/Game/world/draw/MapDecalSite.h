#pragma once

#include "render/DecalPlacementSite.h"

class CVectorMap;

// The decal placement passes' view of a level: walls from the vector map, the
// look from the skin the map reads its materials from (no skin: every number
// 0, every colour opaque black), and the base sprite scale.
class CMapDecalSite : public IDecalPlacementSite
{
public:
    CMapDecalSite(const CVectorMap& map, float baseSpriteScale)
        : m_map(map), m_baseSpriteScale(baseSpriteScale)
    {
    }

    rectf GetMapBounds() const override;
    void SampleWallEdges(std::vector<DecalWallSample>& out, float spacing) const override;
    vect2f GetNearestWallPoint(const vect2f& p) const override;
    bool IsInsideWall(const vect2f& p) const override;
    float GetWallDistance(const vect2f& p, float cap) const override;
    float GetBaseSpriteScale() const override { return m_baseSpriteScale; }
    float GetSkinNumber(const std::string& name) const override;
    CColour GetSkinColour(const std::string& name) const override;

private:
    const CVectorMap& m_map;
    float m_baseSpriteScale;
};
