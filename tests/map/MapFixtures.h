#pragma once

// Maps built in code for the map tests: a floor outline with convex wall
// blocks kept apart by a gap, and an independent shortest-path search over
// them to judge the map's own answers against.

#include "engine/RandomGenerator.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace mapfixtures
{
inline CPolygon MakeOutline(const std::vector<vect2f>& points, bool solid = true)
{
    CPolygon polygon;
    for (const vect2f& p : points)
        polygon.AddPoint(p);
    polygon.SetFlag(PF_SOLID, solid);
    return polygon;
}

inline CPolygon MakeBox(float x0, float y0, float x1, float y1)
{
    return MakeOutline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// A width x height floor whose outline has a few notches, with convex wall
// blocks at least `gap` apart from each other and from the outline.
inline std::vector<CPolygon> RandomFloor(uint32_t seed, float width, float height, int blocks, float gap)
{
    CRandomGenerator random;
    random.Seed(seed);
    std::vector<CPolygon> polygons;
    std::vector<vect2f> outline;
    const int perSide = 6;
    // Bottom and top edges get shallow notches so the outline has corners of
    // its own; blocks keep clear of the notch depth.
    const float notch = gap;
    for (int i = 0; i < perSide; ++i)
        outline.push_back({width * i / perSide, (i % 2) ? notch : 0.0f});
    outline.push_back({width, 0.0f});
    outline.push_back({width, height});
    for (int i = perSide - 1; i >= 0; --i)
        outline.push_back({width * (i + 0.5f) / perSide, (i % 2) ? height - notch : height});
    outline.push_back({0.0f, height});
    polygons.push_back(MakeOutline(outline));

    std::vector<std::pair<vect2f, float>> placed;
    for (int tries = 0; tries < blocks * 200 && static_cast<int>(placed.size()) < blocks; ++tries)
    {
        const float radius = random.GetRange(3.0f, 14.0f);
        const float margin = radius + notch + gap;
        const vect2f centre(random.GetRange(margin, width - margin),
                            random.GetRange(margin, height - margin));
        bool clear = true;
        for (const auto& other : placed)
            clear = clear && (centre - other.first).Length() > radius + other.second + gap;
        if (!clear)
            continue;
        placed.emplace_back(centre, radius);
        const int corners = random.GetRangeInt(3, 7);
        const float turn = random.GetRange(0.0f, TWO_PI);
        std::vector<vect2f> points;
        for (int k = 0; k < corners; ++k)
            points.push_back(centre + MakePolar(radius, turn + TWO_PI * k / corners));
        polygons.push_back(MakeOutline(points));
    }
    return polygons;
}

// The exact distance from p to the nearest wall, over every wall.
inline float ExactWallDistance(const CVectorMap& map, const vect2f& p)
{
    float best = std::numeric_limits<float>::infinity();
    for (const auto& segment : map.GetWallSegments())
        best = std::min(best, segment->DistanceToPoint(p));
    return best;
}

// A random point of open floor at least `clearance` from every wall.
inline vect2f RandomFloorPoint(const CVectorMap& map, CRandomGenerator& random, float clearance)
{
    for (;;)
    {
        const vect2f p(random.GetRange(0.0f, map.GetWidth()), random.GetRange(0.0f, map.GetHeight()));
        if (!map.GetPolygons()[0]->IsPointInside(p))
            continue;
        bool inBlock = false;
        for (size_t i = 1; i < map.GetPolygons().size(); ++i)
            inBlock = inBlock || map.GetPolygons()[i]->IsPointInside(p);
        if (!inBlock && ExactWallDistance(map, p) >= clearance)
            return p;
    }
}

// Shortest path among the walls by a visibility graph over every wall corner,
// with nothing of the map's own search: straight runs between corners that
// cross no wall and whose midpoint is open floor, then Dijkstra.
class CVisibilityReference
{
public:
    explicit CVisibilityReference(const CVectorMap& map) : m_map(map)
    {
        for (const auto& polygon : map.GetPolygons())
        {
            for (int i = 0; i < polygon->GetPointCount(); ++i)
            {
                m_nodes.push_back(polygon->GetPoint(i));
                m_walls.emplace_back(polygon->GetPoint(i), polygon->GetNextPoint(i));
            }
        }
        const size_t n = m_nodes.size();
        m_visible.assign(n * n, 0);
        for (size_t i = 0; i < n; ++i)
        {
            for (size_t j = i + 1; j < n; ++j)
                m_visible[i * n + j] = m_visible[j * n + i] = Sees(m_nodes[i], m_nodes[j]);
        }
    }

    // +inf when unreachable.
    double ShortestLength(const vect2f& from, const vect2f& to) const
    {
        if (Sees(from, to))
            return (to - from).Length();
        const size_t n = m_nodes.size();
        std::vector<double> dist(n, std::numeric_limits<double>::infinity());
        std::vector<char> done(n, 0);
        for (size_t i = 0; i < n; ++i)
        {
            if (Sees(from, m_nodes[i]))
                dist[i] = (m_nodes[i] - from).Length();
        }
        std::vector<char> seesGoal(n, 0);
        for (size_t i = 0; i < n; ++i)
            seesGoal[i] = Sees(m_nodes[i], to);
        double best = std::numeric_limits<double>::infinity();
        for (;;)
        {
            size_t u = n;
            for (size_t i = 0; i < n; ++i)
            {
                if (!done[i] && dist[i] < std::numeric_limits<double>::infinity() &&
                    (u == n || dist[i] < dist[u]))
                    u = i;
            }
            if (u == n || dist[u] >= best)
                break;
            done[u] = 1;
            if (seesGoal[u])
                best = std::min(best, dist[u] + (to - m_nodes[u]).Length());
            for (size_t v = 0; v < n; ++v)
            {
                if (!done[v] && m_visible[u * n + v])
                    dist[v] = std::min(dist[v], dist[u] + (m_nodes[v] - m_nodes[u]).Length());
            }
        }
        return best;
    }

    bool Sees(const vect2f& a, const vect2f& b) const
    {
        for (const Segment& wall : m_walls)
        {
            if (ProperlyCross(a, b, wall.GetStart(), wall.GetEnd()))
                return false;
        }
        const vect2f mid = (a + b) * 0.5f;
        if (!m_map.GetPolygons()[0]->IsPointInside(mid))
            return false;
        for (size_t i = 1; i < m_map.GetPolygons().size(); ++i)
        {
            if (m_map.GetPolygons()[i]->IsPointInside(mid))
                return false;
        }
        return true;
    }

private:
    static double Orient(const vect2f& a, const vect2f& b, const vect2f& c)
    {
        return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
               (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    }
    // Crossing in the interior of both; touching at a corner is allowed.
    static bool ProperlyCross(const vect2f& a, const vect2f& b, const vect2f& c, const vect2f& d)
    {
        const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
        const double o3 = Orient(c, d, a), o4 = Orient(c, d, b);
        return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
    }

    const CVectorMap& m_map;
    std::vector<vect2f> m_nodes;
    std::vector<Segment> m_walls;
    std::vector<char> m_visible;
};
} // namespace mapfixtures
