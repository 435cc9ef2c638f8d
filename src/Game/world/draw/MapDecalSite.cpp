/*
 * Answers questions about a level's walls and skin by passing them on to its vector map. Nothing
 * is cached here, so each answer is as current as the map.
 */
#include "world/draw/MapDecalSite.h"

#include "map/LevelSkin.h"
#include "map/VectorMap.h"

rectf CMapDecalSite::GetMapBounds() const
{
    return m_map.GetBounds();
}

void CMapDecalSite::SampleWallEdges(std::vector<DecalWallSample>& out, float spacing) const
{
    std::vector<EdgeSample> samples;
    m_map.SampleWallEdges(samples, spacing);
    // Samples are appended: what out already holds stays, and the room reserved covers both.
    out.reserve(out.size() + samples.size());
    for (const EdgeSample& sample : samples)
        out.push_back({sample.position, sample.normal});
}

vect2f CMapDecalSite::GetNearestWallPoint(const vect2f& p) const
{
    return m_map.GetNearestWallPoint(p);
}

bool CMapDecalSite::IsInsideWall(const vect2f& p) const
{
    return m_map.IsInsideWall(p);
}

float CMapDecalSite::GetWallDistance(const vect2f& p, float cap) const
{
    return m_map.GetWallDistance(p, cap);
}

float CMapDecalSite::GetSkinNumber(const std::string& name) const
{
    // A level without a skin gives 0, which a caller can't tell from a number that is really 0.
    float value = 0.0f;
    if (const ILevelSkin* skin = m_map.GetLevelSkin())
        skin->FindNumber(name, value);
    return value;
}

CColour CMapDecalSite::GetSkinColour(const std::string& name) const
{
    // Without a skin the default-constructed colour is returned.
    CColour colour;
    if (const ILevelSkin* skin = m_map.GetLevelSkin())
        skin->FindColour(name, colour);
    return colour;
}
