/*
 * Answers questions about walls (rays, circles, distances, free spots, paths) and finds or edits
 * single outline vertices. A wall query goes to a segment grid picked by the size of what is
 * asked; distance and nearest point fall back to scanning every wall segment where the grids give
 * no answer. The outline functions work on the polygons instead, and their edits reach neither
 * segments nor grids, so wall queries keep the old shape until a rebuild.
 */
#include "map/VectorMap.h"

#include "engine/Log.h"

#include <cmath>
#include <limits>

namespace
{
bool IsFinite(const vect2f& v)
{
    return !v.GetIsNan() && !v.GetIsInfinite();
}
} // namespace

// The bit length makes the nominal cell strictly wider than the radius: 5 is binary 101, three
// bits, so grid 3 with cells of 8, and 4 (binary 100) gets grid 3 as well. A radius of 0.5 rounds
// up to 1 and gets grid 1.
int CVectorMap::SegmentGridIndex(float radius)
{
    const float rounded = std::ceil(radius);
    // Negative, NaN and zero radii all take the finest grid; a radius beyond
    // any map takes a bit length no grid list reaches.
    if (!(rounded > 0.0f))
        return 0;
    // The bound is 2^32. It must be tested before the cast, because converting a float that does
    // not fit the integer type is undefined and unsigned long has 32 bits on some platforms. 33 is
    // one more than the loop can return.
    if (!(rounded < 4294967296.0f))
        return 33;
    unsigned long value = static_cast<unsigned long>(rounded);
    int bits = 0;
    while (value)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// With grids 0 to 6, a radius of 100 has bit length 7 and is answered by grid 6. The map keeps
// ownership of the grid returned.
const CSegmentGrid* CVectorMap::GetSegmentGrid(float radius) const
{
    if (m_segmentGrids.empty())
        return nullptr;
    // Past the coarsest grid the coarsest answers: its cells are at least
    // half the map wide.
    const int index = std::min(SegmentGridIndex(radius), static_cast<int>(m_segmentGrids.size()) - 1);
    return m_segmentGrids[index].get();
}

bool CVectorMap::Raycast(const vect2f& from, const vect2f& to, vect2f& hit) const
{
    // The finest grid, as GetSegmentGrid picks for a line of no width: every
    // moving entity's step traces here, so the pick's rounding is spared.
    if (m_segmentGrids.empty())
        return false;
    const CSegmentGrid* grid = m_segmentGrids.front().get();
    if (!grid)
        return false;
    // The local leaves hit untouched on a miss, and lets a caller pass the same variable as an end
    // of the ray and as hit.
    vect2f point;
    if (!grid->Raycast(from, to, point))
        return false;
    hit = point;
    return true;
}

bool CVectorMap::RaycastNoHitPoint(const vect2f& from, const vect2f& to) const
{
    vect2f scratch;
    return Raycast(from, to, scratch);
}

bool CVectorMap::ThickRaycast(const vect2f& from, const vect2f& to, float halfWidth) const
{
    if (RaycastNoHitPoint(from, to))
        return true;
    // The direction turned by a right angle: from (0, 0) to (10, 0) dir is (-1, 0) and the offset
    // (0, halfWidth).
    const vect2f dir = vect2f(from - to).Normalize();
    const vect2f offset = vect2f(dir.y, -dir.x) * halfWidth;
    if (RaycastNoHitPoint(from + offset, to + offset))
        return true;
    return RaycastNoHitPoint(from - offset, to - offset);
}

bool CVectorMap::IsInsideWall(const vect2f& p) const
{
    const CSegmentGrid* grid = GetSegmentGrid(0.0f);
    // Without grids every point counts as wall, so FindOpenSpotNear finds nothing on an unbuilt
    // map although CircleHitsWall is false there.
    return !grid || grid->IsInside(p);
}

bool CVectorMap::CircleWallContact(const vect2f& centre, float radius, vect2f& normal) const
{
    // The diameter picks the grid, not the radius: a radius of 3 asks for 6 and gets cells of 8,
    // wide enough for the whole circle.
    const CSegmentGrid* grid = GetSegmentGrid(2.0f * radius);
    if (!grid)
        return false;
    vect2f n;
    if (!grid->FindCircleContact(centre, radius, n))
        return false;
    normal = n;
    return true;
}

bool CVectorMap::CircleHitsWall(const vect2f& centre, float radius) const
{
    vect2f scratch;
    return CircleWallContact(centre, radius, scratch);
}

float CVectorMap::GetWallDistance(const vect2f& p, float radius) const
{
    const CSegmentGrid* grid = GetSegmentGrid(2.0f * radius);
    // The map's borders count as on it. A NaN coordinate fails these comparisons and goes to the
    // scan, which ignores radius and gives infinity when there are no walls.
    if (grid && p.x >= 0.0f && p.x <= m_width && p.y >= 0.0f && p.y <= m_height)
        return grid->GetDistance(p, radius);
    float best = std::numeric_limits<float>::infinity();
    for (const auto& segment : m_wallSegments)
        best = std::min(best, segment->DistanceToPoint(p));
    return best;
}

vect2f CVectorMap::GetNearestWallPoint(const vect2f& p) const
{
    vect2f result = MakeInfinite();
    // Climbs from the finest grid and stops at the first that finds a wall, so a point close to a
    // wall costs few lookups.
    for (size_t k = 0; k < m_segmentGrids.size(); ++k)
    {
        result = m_segmentGrids[k]->GetNearestPoint(p);
        if (IsFinite(result))
        {
            // One level coarser sees walls just past the fine cell's reach.
            if (k + 1 < m_segmentGrids.size())
                result = m_segmentGrids[k + 1]->GetNearestPoint(p);
            break;
        }
    }
    // Still not finite when no grid found a wall, or when the coarser one gave no point. With no
    // walls at all a non-finite point is returned, which the caller has to test for.
    if (IsFinite(result))
        return result;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& segment : m_wallSegments)
    {
        vect2f point;
        const float d = segment->ClosestPoint(p, point);
        if (d < best)
        {
            best = d;
            result = point;
        }
    }
    return result;
}

bool CVectorMap::FindOpenSpotNear(const vect2f& centre, float radius, float searchDistance,
                                  vect2f& spot) const
{
    // Written as a negated comparison so that NaN is refused too; a zero radius would make the
    // step zero and the division below meaningless.
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(searchDistance) || !IsFinite(centre))
    {
        CLog::GetInstance().Printf("CVectorMap::FindOpenSpotNear: refused radius %g, distance %g",
                                   static_cast<double>(radius), static_cast<double>(searchDistance));
        return false;
    }
    const float step = radius * 0.5f;
    // With radius 2 and distance 5.5 the step is 1 and there are 5 rings, spaced 1.1 apart, so the
    // outermost lies exactly at the search distance. A negative distance gives a negative count
    // and fails.
    const float ringsF = std::floor(searchDistance / step);
    if (ringsF < 0.0f)
        return false;
    const int rings = static_cast<int>(ringsF);
    for (int k = 0; k <= rings; ++k)
    {
        // Ring 0 is the centre, also when there is no other ring to divide by.
        const float ringRadius = k == 0 ? 0.0f : k * searchDistance / rings;
        // Spaces candidates at least a step apart along the ring: at ring radius 1.1 and step 1
        // the circumference is 6.9, giving 6. Ring 0 would give 0, and the maximum keeps the angle
        // step from dividing by it.
        const int count = std::max(1, static_cast<int>(std::floor(TWO_PI * ringRadius / step)));
        const float angleStep = TWO_PI / count;
        for (int j = 0; j < count; ++j)
        {
            const float angle = j * angleStep;
            const vect2f candidate =
                centre + vect2f(std::cos(angle) * ringRadius, std::sin(angle) * ringRadius);
            // Both tests are needed: a circle deep inside a solid block touches no wall segment,
            // and only the second test rejects it.
            if (!CircleHitsWall(candidate, radius) && !IsInsideWall(candidate))
            {
                spot = candidate;
                return true;
            }
        }
    }
    return false;
}

void CVectorMap::SampleWallEdges(std::vector<EdgeSample>& out, float spacing) const
{
    for (const auto& polygon : m_polygons)
    {
        if (polygon->HasFlag(PF_SOLID))
            polygon->SampleEdges(out, spacing);
    }
}

CPath CVectorMap::FindPath(const vect2f& from, const vect2f& to)
{
    return FindPathWithRadius(from, to, kDefaultPathRadius);
}

CPath CVectorMap::FindPathWithRadius(const vect2f& from, const vect2f& to, float radius)
{
    // Cells wider than the clearance circle list every wall corner a straight
    // run passes within the radius.
    return m_pathGraph.FindPath(from, to, radius, GetSegmentGrid(2.0f * radius));
}

// Flags are not looked at, so a point on the open floor counts as much as one in a solid block;
// IsInsideWall is the test for walls.
bool CVectorMap::IsPointInAnyPolygon(const vect2f& p) const
{
    for (const auto& polygon : m_polygons)
    {
        if (polygon->IsPointInside(p))
            return true;
    }
    return false;
}

// Compares bounding boxes only, so outlines that share no area can still count, as does a block
// within the bounds of the floor outline. Touching boxes count: 0 to 4 and 4 to 10 have centres 5
// apart, equal to half their summed widths.
bool CVectorMap::PolygonOverlapsOthers(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_polygons.size()))
        return false;
    const rectf a = m_polygons[index]->GetBounds();
    for (int i = 0; i < static_cast<int>(m_polygons.size()); ++i)
    {
        if (i == index)
            continue;
        const rectf b = m_polygons[i]->GetBounds();
        const vect2f d = a.GetCentre() - b.GetCentre();
        if (std::fabs(d.x) <= (a.GetWidth() + b.GetWidth()) * 0.5f &&
            std::fabs(d.y) <= (a.GetHeight() + b.GetHeight()) * 0.5f)
            return true;
    }
    return false;
}

// A coarse filter: callers still test edges or vertices, and resume with i + 1 when the outline
// found has none in reach.
int CVectorMap::FindPolygonNear(const vect2f& centre, float radius, int first) const
{
    for (int i = first; i < static_cast<int>(m_polygons.size()); ++i)
    {
        const rectf b = m_polygons[i]->GetBounds();
        if (b.minX < centre.x + radius && centre.x - radius < b.maxX && centre.y + radius > b.minY &&
            centre.y - radius < b.maxY)
            return i;
    }
    return -1;
}

// Takes the first edge in list order that the circle touches, not the nearest, and returns at
// once, since the insertion changes the points being walked.
void CVectorMap::InsertContactPoint(const vect2f& centre, float radius)
{
    for (int i = FindPolygonNear(centre, radius, 0); i >= 0; i = FindPolygonNear(centre, radius, i + 1))
    {
        CPolygon& polygon = *m_polygons[i];
        for (int e = 0; e < polygon.GetPointCount(); ++e)
        {
            const Segment edge(polygon.GetPoint(e), polygon.GetNextPoint(e));
            vect2f normal, contact;
            if (edge.CollideCircle(centre, radius, normal, contact))
            {
                polygon.InsertPoint(e, contact);
                return;
            }
        }
    }
}

// Needs a vertex within the radius; touching the middle of an edge is not enough. The flag belongs
// to the whole outline, so one vertex in reach opens all of it.
void CVectorMap::ClearSolidNear(const vect2f& centre, float radius)
{
    for (int i = FindPolygonNear(centre, radius, 0); i >= 0; i = FindPolygonNear(centre, radius, i + 1))
    {
        CPolygon& polygon = *m_polygons[i];
        for (int v = 0; v < polygon.GetPointCount(); ++v)
        {
            if (IsDistLess(polygon.GetPoint(v), centre, radius))
            {
                polygon.SetFlag(PF_SOLID, false);
                return;
            }
        }
    }
}

// centre and radius select the vertex, position is where it goes. One vertex of one outline moves,
// even if others lie at the same place.
void CVectorMap::MoveVertexNear(const vect2f& centre, const vect2f& position, float radius)
{
    for (int i = FindPolygonNear(centre, radius, 0); i >= 0; i = FindPolygonNear(centre, radius, i + 1))
    {
        CPolygon& polygon = *m_polygons[i];
        for (int v = 0; v < polygon.GetPointCount(); ++v)
        {
            if (IsDistLess(polygon.GetPoint(v), centre, radius))
            {
                polygon.SetPoint(v, position);
                return;
            }
        }
    }
}

// Searches in the same order as MoveVertexNear, so with equal centre and radius it reports the
// vertex that call would move. vertex is left unchanged when none is found.
bool CVectorMap::FindVertexNear(const vect2f& centre, float radius, vect2f& vertex) const
{
    for (int i = FindPolygonNear(centre, radius, 0); i >= 0; i = FindPolygonNear(centre, radius, i + 1))
    {
        const CPolygon& polygon = *m_polygons[i];
        for (int v = 0; v < polygon.GetPointCount(); ++v)
        {
            if (IsDistLess(polygon.GetPoint(v), centre, radius))
            {
                vertex = polygon.GetPoint(v);
                return true;
            }
        }
    }
    return false;
}
