#include "map/VectorMap.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>

namespace
{
// The edge shapes that roughen random outlines, by the index drawn for them.
const char* const kEdgeShapeFiles[] = {
    "DATA:fractals/jagged.svg",
    "DATA:fractals/normal.svg",
    "DATA:fractals/round.svg",
    "DATA:fractals/square.svg",
};
constexpr int kEdgeShapeCount = 4;

// Above this area a map made with t below 1 is generated smaller and scaled
// up at the end: cheaper, and the walls come out coarser.
constexpr float kFullDetailArea = 10000.0f;
// Holes are cut while more than this much of the hole budget is left, and
// this is the size of the smallest hole.
constexpr float kSmallestHoleArea = 300.0f;
constexpr float kOutlineSpacing = 7.0f;
constexpr float kHoleSpacing = 5.0f;
constexpr float kFloorGrowth = -4.0f; // negative: outward on the counter-clockwise floor
constexpr float kHoleShrink = -3.0f;  // negative: into the clockwise hole
constexpr float kChamferAngle = 0.75f * PI;
constexpr float kChamferShare = 0.5f;

// Corners spread evenly round a circle, clockwise, each either on its step
// or a third of a step to one side; `radius` draws each point's distance.
template <typename RadiusDraw> CPolygon RandomStar(CRandomGenerator& random, RadiusDraw radius)
{
    CPolygon star;
    const int n = random.GetRangeInt(3, 10);
    const float step = TWO_PI / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
    {
        const float r = radius();
        const int k = random.GetRangeInt(-1, 1);
        const float angle = static_cast<float>(k) * step / 3.0f - step * static_cast<float>(i);
        star.AddPoint(MakePolar(r, angle));
    }
    return star;
}

// Offset, resample, and round off the sharpest corners the clipping left.
void SmoothRegion(CPolygon& polygon, float offset)
{
    polygon.Offset(offset);
    polygon.ResampleEdges(kOutlineSpacing);
    polygon.Simplify();
    polygon.ChamferCorners(kChamferAngle, kChamferShare);
    polygon.Simplify();
}
} // namespace

void CVectorMap::Randomize(float size, float t)
{
    RandomizeWalls(size, t);
}

void CVectorMap::RandomizeWalls(float size, float t)
{
    Clear();
    // Above 1 the share still makes a working area (it extrapolates): only a
    // negative share, or none at all, has no meaning.
    if (!(t >= 0.0f))
    {
        CLog::GetInstance().Printf("CVectorMap::RandomizeWalls: detail share %g taken as 1",
                                   static_cast<double>(t));
        t = 1.0f;
    }
    const float area = std::min(size, kFullDetailArea) * (1.0f - t) + size * t;
    if (!(size > 0.0f) || !std::isfinite(size) || !std::isfinite(area))
    {
        CLog::GetInstance().Printf("CVectorMap::RandomizeWalls: a map of area %g cannot be made",
                                   static_cast<double>(std::isfinite(size) ? area : size));
        FitBounds();
        Rebuild();
        return;
    }
    CRandomGenerator& random = CRandomGenerator::GetInstance();

    // The floor outline: a stretched, turned star roughened in rounds of
    // shrinking step until the step is a hundredth of the perimeter.
    auto outline =
        std::make_unique<CPolygon>(RandomStar(random, [&random]() { return random.GetRange(0.3f, 1.0f); }));
    ApplyWallMaterial(*outline);
    outline->SetFlag(PF_SOLID, true);
    outline->Scale(1.0f, random.GetRange(1.0f, 3.0f));
    outline->Rotate(random.GetRange(0.0f, TWO_PI));
    float step = outline->GetPerimeter() / random.GetRangeBell(2, 4.0f, 11.0f);
    while (outline->GetPerimeter() / 100.0f < step)
    {
        const int shape = random.GetRangeInt(0, kEdgeShapeCount - 1);
        outline->ResampleWithNoise(step, step / 3.0f);
        outline->ApplyFractalEdges(kEdgeShapeFiles[shape]);
        step /= 5.0f;
    }
    outline->ScaleToArea(area);
    outline->ResampleEdges(kOutlineSpacing);
    outline->Reverse();
    outline->Simplify();
    const CPolygon* floor = outline.get();
    m_polygons.push_back(std::move(outline));

    // Wall blocks: a budget of floor to cut away, spent on holes that start
    // large and shrink towards the smallest size by the decay.
    float budget = random.GetRange(0.25f, 0.5f) * area;
    float weight = random.GetRangeBell(3, 0.0f, 1.0f);
    const float decay = random.GetRangeBell(3, 0.2f, 1.0f);
    while (budget > kSmallestHoleArea)
    {
        const float holeArea = weight * (area / 10.0f) + (1.0f - weight) * kSmallestHoleArea;
        budget -= holeArea;
        weight *= decay;
        // Drawn before the hole's corners, as the draw order has it.
        const int corners = random.GetRangeInt(3, 10);
        const vect2f centre = floor->GetRandomPointInside();
        CPolygon hole;
        const float holeStep = TWO_PI / static_cast<float>(corners);
        for (int i = 0; i < corners; ++i)
        {
            const float r = static_cast<float>(random.GetRangeInt(5, 20));
            const int k = random.GetRangeInt(-1, 1);
            const float angle = static_cast<float>(k) * holeStep / 3.0f - holeStep * static_cast<float>(i);
            hole.AddPoint(MakePolar(r, angle));
        }
        ApplyWallMaterial(hole);
        hole.SetFlag(PF_SOLID, true);
        hole.Scale(1.0f, random.GetRange(1.0f, 2.0f));
        hole.Rotate(random.GetRange(0.0f, TWO_PI));
        const int shape = random.GetRangeInt(0, kEdgeShapeCount - 1);
        hole.ResampleEdges(kOutlineSpacing);
        hole.ApplyFractalEdges(kEdgeShapeFiles[shape]);
        hole.ScaleToArea(holeArea);
        hole.ResampleEdges(kHoleSpacing);
        const vect2f middle = hole.GetBounds().GetCentre();
        hole.Translate(centre.x - middle.x, centre.y - middle.y);
        hole.Simplify();
        m_polygons.push_back(std::make_unique<CPolygon>(std::move(hole)));
    }

    RebuildSolidOutlines();

    const float factor = std::sqrt(size / area);
    if (factor != 1.0f)
    {
        for (auto& polygon : m_polygons)
            polygon->Scale(factor, factor);
    }
    FitBounds();
    if (m_polygons.empty())
        CLog::GetInstance().Write("CVectorMap::RandomizeWalls: no floor region was left; the map is empty");
    Rebuild();
}

void CVectorMap::RebuildSolidOutlines()
{
    if (m_polygons.empty())
        return;
    for (size_t i = 0; i < m_polygons.size(); ++i)
    {
        // The floor counter-clockwise, the blocks clockwise.
        if (m_polygons[i]->IsClockwise() == (i == 0))
            m_polygons[i]->Reverse();
    }

    const rectf bounds = m_polygons[0]->GetBounds();
    ClipperLib::Clipper clipper;
    ClipperLib::PolyTree tree;
    bool converted = true;
    for (size_t i = 0; i < m_polygons.size() && converted; ++i)
    {
        ClipperLib::Path path;
        converted = m_polygons[i]->ToClipperPath(path, bounds);
        if (converted && path.size() >= 3)
            clipper.AddPath(path, i == 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
    }
    if (!converted)
    {
        CLog::GetInstance().Write("CVectorMap::RebuildSolidOutlines: the outlines cannot be clipped; the map "
                                  "keeps them as they are");
        return;
    }
    try
    {
        clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    }
    catch (const ClipperLib::clipperException& e)
    {
        CLog::GetInstance().Printf("CVectorMap::RebuildSolidOutlines: Clipper refused the outlines (%s)",
                                   e.what());
        return;
    }
    m_polygons.clear();

    // The largest region, walked depth first; a later one wins only when
    // strictly larger.
    const ClipperLib::PolyNode* kept = nullptr;
    float keptArea = 0.0f;
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
    {
        CPolygon candidate;
        candidate.SetFromClipperPath(node->Contour, bounds);
        const float candidateArea = candidate.GetArea();
        if (!kept || candidateArea > keptArea)
        {
            kept = node;
            keptArea = candidateArea;
        }
    }
    if (!kept)
        return;

    auto floor = std::make_unique<CPolygon>();
    floor->SetFromClipperPath(kept->Contour, bounds);
    SmoothRegion(*floor, kFloorGrowth);
    ApplyWallMaterial(*floor);
    floor->SetFlag(PF_SOLID, true);
    m_polygons.push_back(std::move(floor));

    for (const ClipperLib::PolyNode* child : kept->Childs)
    {
        auto hole = std::make_unique<CPolygon>();
        hole->SetFromClipperPath(child->Contour, bounds);
        ApplyWallMaterial(*hole);
        hole->SetFlag(PF_SOLID, true);
        SmoothRegion(*hole, kHoleShrink);
        if (hole->GetPointCount() < 3)
            continue;
        m_polygons.push_back(std::move(hole));
    }

    // Smoothing can turn a thin block inside out; such a block is dropped.
    for (size_t i = 1; i < m_polygons.size();)
    {
        if (!m_polygons[i]->IsClockwise())
        {
            m_polygons[i] = std::move(m_polygons.back());
            m_polygons.pop_back();
            continue;
        }
        ++i;
    }
    if (m_polygons[0]->IsClockwise())
        m_polygons[0]->Reverse();
}
