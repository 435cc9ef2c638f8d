// The five passes that cover a level's static decal layers when it is built:
// circles ("nodes") are placed without overlapping, from seeds or grown
// breadth-first from them, and each placed node becomes one decal. All random
// numbers come from this thread's presentation generator, so the looks vary
// from run to run and the simulation's sequence is never touched.

#include "render/DecalLayer.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/DecalPlacementGrid.h"
#include "render/DecalPlacementSite.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace
{
constexpr int kGrowthDirections = 20;
// Grown circles start this far beyond their parent's circle.
constexpr float kGrowthGap = 0.5f;
// The map's bounds grow by this much on every side for the placement.
constexpr float kBoundsMargin = 10.0f;
// Grid cells are this many base spacings wide (10 units for the fill).
constexpr float kCellSpacings = 20.0f;
constexpr float kFillCell = 10.0f;
constexpr float kNearWallSpacing = 2.0f;
// Inside a wall a decal is kept only this many scales from the wall's edge,
// where it can still show past it.
constexpr float kWallReach = 1.5f;

CRandomGenerator& Random()
{
    return CRandomGenerator::GetPresentationInstance();
}

// The nodes of one pass: a first-in first-out queue, and the placed nodes,
// whose addresses the grid keeps (a deque never moves its elements).
struct PassNodes
{
    std::deque<DecalNode> queue;
    std::deque<DecalNode> placed;
    CDecalPlacementGrid grid;

    DecalNode TakeFront()
    {
        DecalNode node = queue.front();
        queue.pop_front();
        return node;
    }
    void Register(const DecalNode& node)
    {
        placed.push_back(node);
        grid.Insert(&placed.back());
    }
};

rectf GrownBounds(const IDecalPlacementSite& site)
{
    rectf bounds = site.GetMapBounds();
    bounds.minX -= kBoundsMargin;
    bounds.maxX += kBoundsMargin;
    bounds.minY -= kBoundsMargin;
    bounds.maxY += kBoundsMargin;
    return bounds;
}

// The node's square overlaps the rectangle strictly.
bool WithinRect(const DecalNode& node, float x0, float x1, float y0, float y1)
{
    const float r = node.radius;
    return node.centre.x + r > x0 && node.centre.x - r < x1 && node.centre.y + r > y0 &&
           node.centre.y - r < y1;
}

bool WithinBounds(const DecalNode& node, const rectf& bounds)
{
    return WithinRect(node, bounds.minX, bounds.maxX, bounds.minY, bounds.maxY);
}

// A grown circle of no size never overlaps anything and would grow forever.
bool UsableRadius(float radius)
{
    return radius > 0.0f && std::isfinite(radius);
}

vect2f Rotate(const vect2f& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return vect2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Twenty evenly spaced directions about one random base angle, each moved at
// random by up to half a step; call once per direction k in increasing order.
struct GrowthDirections
{
    float base = Random().GetRange(0.0f, TWO_PI);
    float Angle(int k) const
    {
        return base + TWO_PI * Random().GetRange(k - 0.5f, k + 0.5f) / kGrowthDirections;
    }
};

vect2f GrownCentre(const DecalNode& parent, float radius, float angle)
{
    return parent.centre + MakePolar(radius + kGrowthGap + parent.radius, angle);
}
} // namespace

float CDecalLayer::SpriteRadius(const CSprite* sprite, float overlap) const
{
    return 0.5f * sprite->GetWidth() * m_site->GetBaseSpriteScale() / overlap;
}

float CDecalLayer::SizeJitter(float jitter) const
{
    const float j = std::max(jitter, 0.0f) + 1.0f;
    if (Random().GetBool(0.5f))
        return Random().GetRange(1.0f, j);
    return 1.0f / Random().GetRange(1.0f, j);
}

float CDecalLayer::ReadOverlap(const char* name, float value) const
{
    // The factor divides every radius: zero (also a missing field) or less
    // would make the circles infinite or inside out.
    if (value > 0.0f && std::isfinite(value))
        return value;
    CLog::GetInstance().Printf("CDecalLayer: overlap factor %s is %g; taking 1 for layer %s", name, value,
                               m_groupName.c_str());
    return 1.0f;
}

bool CDecalLayer::CheckPlacementReady(const char* pass) const
{
    if (m_site == nullptr)
    {
        CLog::GetInstance().Printf("CDecalLayer::%s: layer %s has no level to place decals on", pass,
                                   m_groupName.c_str());
        return false;
    }
    // An empty group gives no sprites to place (and no finite spacing).
    return m_group != nullptr && m_group->GetCount() > 0;
}

void CDecalLayer::CreateWallDecals()
{
    if (!CheckPlacementReady("CreateWallDecals"))
        return;
    const IDecalPlacementSite& site = *m_site;
    const float thresholdJitter = site.GetSkinNumber("WallDecalThresholdJitter");
    const float overlap = ReadOverlap("WallDecalOverlapFactor", site.GetSkinNumber("WallDecalOverlapFactor"));
    const float angleJitter = site.GetSkinNumber("WallDecalAngleJitter");
    const float sizeJitter = site.GetSkinNumber("WallDecalSizeJitter");
    const CColour colour = site.GetSkinColour("WallDecalColour");
    const float shadowFactor = site.GetSkinNumber("WallDecalShadowFactor");
    const float cutoffStart = site.GetSkinNumber("WallDecalShadowCutoffStart");
    const float cutoffEnd = site.GetSkinNumber("WallDecalShadowCutoffEnd");

    const float spacing = 0.25f * site.GetBaseSpriteScale() * m_group->GetSmallestRawSize();
    if (!UsableRadius(spacing))
        return;
    const vect2f light = vect2f(1.0f, 1.0f) * vect2f(1.0f, 1.0f).InvLength();

    PassNodes nodes;
    std::vector<DecalWallSample> samples;
    site.SampleWallEdges(samples, spacing);
    for (const DecalWallSample& sample : samples)
    {
        const CSprite* sprite = m_group->GetSpriteForValue(Random().GetRange(-1.0f, 1.0f) * thresholdJitter);
        if (sprite == nullptr)
            continue;
        DecalNode seed;
        seed.centre = sample.position;
        seed.radius = SpriteRadius(sprite, overlap);
        seed.sprite = sprite;
        seed.wallVector = sample.normal;
        if (UsableRadius(seed.radius))
            nodes.queue.push_back(seed);
    }

    const rectf bounds = GrownBounds(site);
    nodes.grid.Reset(bounds.maxX, bounds.maxY, kCellSpacings * spacing);
    while (!nodes.queue.empty())
    {
        const DecalNode node = nodes.TakeFront();
        if (nodes.grid.Overlaps(node.centre, node.radius) ||
            (node.generation > 0 && !site.IsInsideWall(node.centre)) || !WithinBounds(node, bounds))
            continue;

        // Grow away from the nearest wall edge, deeper into the wall; the
        // group's thresholds pick the sprites by depth.
        const GrowthDirections directions;
        for (int k = 0; k < kGrowthDirections; ++k)
        {
            const float angle = directions.Angle(k);
            const vect2f step = MakePolar(2.0f * node.radius, angle);
            if (node.wallVector.Dot(step) > 0.0f)
                continue;
            const vect2f candidate = node.centre + step;
            const vect2f wallPoint = site.GetNearestWallPoint(candidate);
            const CSprite* sprite = m_group->GetSpriteForValue(
                (wallPoint - candidate).FLength() + Random().GetRange(-1.0f, 1.0f) * thresholdJitter);
            if (sprite == nullptr)
                continue;
            DecalNode grown;
            grown.radius = SpriteRadius(sprite, overlap) * SizeJitter(sizeJitter);
            grown.centre = GrownCentre(node, grown.radius, angle);
            grown.generation = node.generation + 1;
            grown.sprite = sprite;
            grown.wallVector = site.GetNearestWallPoint(grown.centre) - grown.centre;
            grown.wallDistance = grown.wallVector.FLength();
            if (UsableRadius(grown.radius))
                nodes.queue.push_back(grown);
        }

        // Edges that face the light stay bright, the others darken, fading
        // out between the two cut-off depths.
        float shade = shadowFactor;
        if (cutoffStart < cutoffEnd)
        {
            const float f = Clamp((node.wallDistance - cutoffStart) / (cutoffEnd - cutoffStart), 0.0f, 1.0f);
            shade = shadowFactor * (1.0f - f);
        }
        const vect2f n = node.wallVector * node.wallVector.InvLength();
        const float lit = std::max((light.x * n.y - light.y * n.x + 1.0f) / 2.0f, 0.0f);
        const float brightness = shade * lit + (1.0f - shade);

        const vect2f direction = Rotate(node.wallVector, Random().GetRange(-1.0f, 1.0f) * angleJitter);
        AddDecal(node.sprite, node.centre, node.radius * overlap, direction, colour.GetScaledRGB(brightness),
                 Random().GetCoinFlip());
        nodes.Register(node);
    }
}

void CDecalLayer::CreateNearWallDecals()
{
    if (!CheckPlacementReady("CreateNearWallDecals"))
        return;
    const float radius = CConstantManager::GetInstance().GetFloat("NearWallDecalRadius", 20.0f);
    const CColour colour = CColourManager::GetInstance().GetColour("NearWallSplatter");
    std::vector<DecalWallSample> samples;
    m_site->SampleWallEdges(samples, kNearWallSpacing);
    for (const DecalWallSample& sample : samples)
        AddGroupDecal(sample.position, radius, 0.0f, colour);
}

void CDecalLayer::CreateFillDecals(float x0, float x1, float y0, float y1)
{
    if (!CheckPlacementReady("CreateFillDecals"))
        return;
    const IDecalPlacementSite& site = *m_site;
    const float overlap =
        ReadOverlap("FloorDecalOverlapFactor", site.GetSkinNumber("FloorDecalOverlapFactor"));
    const CColour colour = site.GetSkinColour("FloorDecalColour");
    const float bss = site.GetBaseSpriteScale();

    PassNodes nodes;
    nodes.grid.Reset(x1, y1, kFillCell);
    DecalNode seed;
    seed.sprite = m_group->GetRandomSprite();
    seed.centre = vect2f((x0 + x1) / 2.0f, (y0 + y1) / 2.0f);
    seed.radius = SpriteRadius(seed.sprite, overlap);
    if (!UsableRadius(seed.radius))
        return;
    nodes.queue.push_back(seed);

    while (!nodes.queue.empty())
    {
        const DecalNode node = nodes.TakeFront();
        if (!WithinRect(node, x0, x1, y0, y1) || nodes.grid.Overlaps(node.centre, node.radius))
            continue;

        const GrowthDirections directions;
        for (int k = 0; k < kGrowthDirections; ++k)
        {
            const float angle = directions.Angle(k);
            DecalNode grown;
            grown.sprite = m_group->GetRandomSprite();
            grown.radius = 0.5f * grown.sprite->GetRawSize() * bss / overlap;
            grown.centre = GrownCentre(node, grown.radius, angle);
            grown.generation = node.generation + 1;
            if (UsableRadius(grown.radius))
                nodes.queue.push_back(grown);
        }

        // Deep inside a wall a decal would never show; the node still blocks
        // its neighbours, and its own grown nodes still spread.
        const float scale = node.radius * overlap;
        const float reach = kWallReach * scale;
        if (!(site.IsInsideWall(node.centre) && site.GetWallDistance(node.centre, reach) >= reach))
        {
            const bool mirror = Random().GetCoinFlip();
            const float angle = Random().GetRange(0.0f, TWO_PI);
            AddDecalAngle(node.sprite, node.centre, scale, angle, colour, mirror);
        }
        nodes.Register(node);
    }
}

void CDecalLayer::CreateWallInfestDecals(const vect2f& centre)
{
    if (!CheckPlacementReady("CreateWallInfestDecals"))
        return;
    const IDecalPlacementSite& site = *m_site;
    const float thresholdJitter = site.GetSkinNumber("WallInfestThresholdJitter");
    const float angleJitter = site.GetSkinNumber("WallInfestAngleJitter");
    const float sizeJitter = site.GetSkinNumber("WallInfestSizeJitter");
    float resolution = site.GetSkinNumber("WallInfestResolution");
    const float overlap =
        ReadOverlap("WallInfestOverlapFactor", site.GetSkinNumber("WallInfestOverlapFactor"));
    if (resolution <= 0.0f)
        resolution = 0.25f * site.GetBaseSpriteScale() * m_group->GetSmallestRawSize();
    if (!UsableRadius(resolution))
        return;

    PassNodes nodes;
    std::vector<DecalWallSample> samples;
    site.SampleWallEdges(samples, resolution);
    for (const DecalWallSample& sample : samples)
    {
        const float jitter = Random().GetRange(-1.0f, 1.0f) * thresholdJitter;
        DecalNode node;
        node.sprite = m_group->GetSpriteForValue((sample.position - centre).FLength() + jitter);
        node.radius =
            (node.sprite != nullptr ? SpriteRadius(node.sprite, overlap) : 1.0f) * SizeJitter(sizeJitter);
        node.centre = sample.position;
        node.wallVector = sample.normal;
        if (UsableRadius(node.radius))
            nodes.queue.push_back(node);
    }

    const rectf bounds = GrownBounds(site);
    nodes.grid.Reset(bounds.maxX, bounds.maxY, kCellSpacings * resolution);
    const CColour colour = site.GetSkinColour("WallInfestColour");
    while (!nodes.queue.empty())
    {
        const DecalNode node = nodes.TakeFront();
        if (nodes.grid.Overlaps(node.centre, node.radius))
            continue;
        // A node without a sprite is still registered: it keeps the outline
        // beyond the infestation's reach free of stray decals.
        if (node.sprite != nullptr)
        {
            const vect2f direction = Rotate(node.wallVector, Random().GetRange(-1.0f, 1.0f) * angleJitter);
            AddDecal(node.sprite, node.centre, node.radius * overlap, direction, colour,
                     Random().GetCoinFlip());
        }
        nodes.Register(node);
    }
}

void CDecalLayer::CreateFloorInfestDecals(const vect2f& centre)
{
    if (!CheckPlacementReady("CreateFloorInfestDecals"))
        return;
    const IDecalPlacementSite& site = *m_site;
    const CConstantManager& constants = CConstantManager::GetInstance();
    const float thresholdJitter = constants.GetFloat("FloorInfestThresholdJitter", 0.0f);
    const float overlap =
        ReadOverlap("FloorInfestOverlapFactor", constants.GetFloat("FloorInfestOverlapFactor", 1.0f));
    const float spacing = 0.25f * site.GetBaseSpriteScale() * m_group->GetSmallestRawSize();
    if (!UsableRadius(spacing))
        return;

    PassNodes nodes;
    DecalNode seed;
    seed.sprite = m_group->GetSpriteForValue(Random().GetRange(-1.0f, 1.0f) * thresholdJitter);
    if (seed.sprite == nullptr)
        return;
    seed.centre = centre;
    seed.radius = SpriteRadius(seed.sprite, overlap);
    if (!UsableRadius(seed.radius))
        return;
    nodes.queue.push_back(seed);

    const rectf bounds = GrownBounds(site);
    nodes.grid.Reset(bounds.maxX, bounds.maxY, kCellSpacings * spacing);
    std::vector<const DecalNode*> accepted;
    while (!nodes.queue.empty())
    {
        const DecalNode node = nodes.TakeFront();
        if (!WithinBounds(node, bounds) || nodes.grid.Overlaps(node.centre, node.radius))
            continue;

        const GrowthDirections directions;
        for (int k = 0; k < kGrowthDirections; ++k)
        {
            const float angle = directions.Angle(k);
            const vect2f candidate = node.centre + MakePolar(2.0f * node.radius, angle);
            const CSprite* sprite = m_group->GetSpriteForValue(
                (centre - candidate).FLength() + Random().GetRange(-1.0f, 1.0f) * thresholdJitter);
            if (sprite == nullptr)
                continue;
            DecalNode grown;
            grown.sprite = sprite;
            grown.radius = SpriteRadius(sprite, overlap);
            grown.centre = GrownCentre(node, grown.radius, angle);
            grown.generation = node.generation + 1;
            if (UsableRadius(grown.radius))
                nodes.queue.push_back(grown);
        }

        const float reach = kWallReach * node.radius * overlap;
        const bool buried =
            site.IsInsideWall(node.centre) && site.GetWallDistance(node.centre, reach) >= reach;
        nodes.Register(node);
        if (!buried)
            accepted.push_back(&nodes.placed.back());
    }

    // Outermost first, so the decals at the point itself are drawn on top.
    const CColour colour = CColourManager::GetInstance().GetColour("FloorInfest");
    for (auto it = accepted.rbegin(); it != accepted.rend(); ++it)
    {
        const DecalNode& node = **it;
        const bool mirror = Random().GetCoinFlip();
        const float angle = Random().GetRange(0.0f, TWO_PI);
        AddDecalAngle(node.sprite, node.centre, node.radius * overlap, angle, colour, mirror);
    }
}
