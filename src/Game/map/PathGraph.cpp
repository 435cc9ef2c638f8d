#include "map/PathGraph.h"

#include "map/CircleTangents.h"
#include "map/FloorTriangulation.h"
#include "map/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
float Cross(const vect2f& u, const vect2f& v)
{
    return u.x * v.y - u.y * v.x;
}

vect2f Unit(const vect2f& v)
{
    return vect2f(v).Normalize();
}

bool IsNumber(const vect2f& v)
{
    return !v.GetIsNan();
}

// Greater in the x-then-y order of the map's geometry.
bool IsGreater(const vect2f& a, const vect2f& b)
{
    return a.x > b.x || (a.x == b.x && a.y > b.y);
}

// A wall corner counts as grazed when a straight run passes it closer than
// this share of the radius; the slack absorbs the fast normalisation of the
// corner offsets.
constexpr float kGrazeShare = 0.98f;
// Grazed wall corners are added and needless ones dropped one at a time, at
// most this many times for one path.
constexpr int kMaxGrazedCorners = 64;

float DistanceToSegment(const vect2f& p, const vect2f& a, const vect2f& b)
{
    const vect2f ab = b - a;
    const float lengthSq = ab.LengthSq();
    float t = lengthSq > 0.0f ? (p - a).Dot(ab) / lengthSq : 0.0f;
    t = Clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Length();
}
} // namespace

void CPathGraph::Clear()
{
    m_triangleGrid.Clear();
    m_portals.clear();
    m_triangles.clear();
    m_openList.Clear();
    m_searchNumber = 0;
}

void CPathGraph::Build(const CFloorTriangulation& triangulation, float width, float height)
{
    Clear();
    // Like the segment grids, a large level gets wider cells rather than
    // more of them.
    m_triangleGrid.Init(UniformGridSize::CellSizeWithin(kTriangleGridCellSize, width, height), width, height);
    const auto& points = triangulation.GetPoints();
    const auto& library = triangulation.GetTriangles();
    const auto narrow = [&](int index)
    { return vect2f(static_cast<float>(points[index].x), static_cast<float>(points[index].y)); };

    for (size_t i = 0; i < library.size(); ++i)
    {
        auto triangle = std::make_unique<MapTriangle>();
        // The triangulation winds counter-clockwise; map triangles run clockwise.
        triangle->corners[0] = narrow(library[i].points[0]);
        triangle->corners[1] = narrow(library[i].points[2]);
        triangle->corners[2] = narrow(library[i].points[1]);
        triangle->index = static_cast<int>(i);
        m_triangleGrid.AddTriangle(triangle.get());
        m_triangles.push_back(std::move(triangle));
    }

    std::set<std::pair<int, int>> seen;
    const auto addToSlot = [](MapTriangle* triangle, PathPortal* portal)
    {
        for (PathPortal*& slot : triangle->portals)
        {
            if (!slot)
            {
                slot = portal;
                return;
            }
        }
    };
    // The portals lie in one block, in the order they are made, so a search
    // walks memory rather than chasing scattered allocations. Every portal
    // takes two of the triangles' 3 x count slots, which bounds the count and
    // keeps the block from moving while pointers into it are handed out.
    m_portals.reserve(library.size() * 3 / 2 + 1);
    for (size_t k = 0; k < library.size(); ++k)
    {
        for (int j = 0; j < 3; ++j)
        {
            const int n = library[k].neighbours[j];
            if (n < 0)
                continue;
            const int self = static_cast<int>(k);
            if (!seen.insert(self < n ? std::make_pair(self, n) : std::make_pair(n, self)).second)
                continue;
            if (m_portals.size() == m_portals.capacity())
                break;
            PathPortal& portal = m_portals.emplace_back();
            vect2f a = narrow(library[k].points[(j + 1) % 3]);
            vect2f b = narrow(library[k].points[(j + 2) % 3]);
            if (!IsGreater(b, a))
                std::swap(a, b);
            portal.SetEnds(a, b);
            portal.triangles[0] = m_triangles[k].get();
            portal.triangles[1] = m_triangles[n].get();
            addToSlot(portal.triangles[0], &portal);
            addToSlot(portal.triangles[1], &portal);
        }
    }

    for (PathPortal& portal : m_portals)
    {
        for (int s = 0; s < 3; ++s)
        {
            for (MapTriangle* triangle : portal.triangles)
            {
                PathPortal* other = triangle->portals[s];
                if (other && other != &portal && portal.neighbourCount < PathPortal::kMaxNeighbours)
                {
                    portal.neighbours[portal.neighbourCount] =
                        static_cast<uint32_t>(other - m_portals.data());
                    portal.neighbourCosts[portal.neighbourCount] =
                        (portal.GetMidpoint() - other->GetMidpoint()).Length();
                    ++portal.neighbourCount;
                }
            }
        }
    }
    m_searchNumber = 0;
}

PathPortal* CPathGraph::Search(MapTriangle* start, MapTriangle* goal, const vect2f& from, const vect2f& to)
{
    // Only the portals this search reaches are reset, each when first met;
    // to the search they look exactly as if every portal had been reset.
    if (++m_searchNumber == 0)
    {
        // After four billion searches the numbers come round again: clear
        // them all once so no portal looks touched by an old search.
        for (PathPortal& portal : m_portals)
            portal.search = 0;
        m_searchNumber = 1;
    }
    const uint32_t number = m_searchNumber;
    const auto touch = [number, &to](PathPortal* portal)
    {
        if (portal->search == number)
            return;
        portal->search = number;
        portal->goal = portal->open = portal->closed = 0;
        portal->parent = nullptr;
        portal->f = portal->g = 0.0f;
        portal->h = (portal->GetMidpoint() - to).Length();
    };

    PathPortal* const portals = m_portals.data();
    m_openList.Clear();
    for (int s = 0; s < 3; ++s)
    {
        if (PathPortal* p = start->portals[s])
            touch(p);
        if (PathPortal* q = goal->portals[s])
            touch(q);
    }
    for (int s = 0; s < 3; ++s)
    {
        if (PathPortal* p = start->portals[s])
        {
            p->g = (from - p->GetMidpoint()).Length();
            p->f = p->g + p->h;
            p->open = 1;
            m_openList.Push(p);
        }
        if (PathPortal* q = goal->portals[s])
            q->goal = 1;
    }

    while (!m_openList.Empty())
    {
        PathPortal* m = m_openList.Pop();
        m->open = 0;
        m->closed = 1;
        if (m->goal)
            return m;
        const float g = m->g;
        const int count = m->neighbourCount;
        for (int i = 0; i < count; ++i)
        {
            PathPortal* z = portals + m->neighbours[i];
            const float ng = g + m->neighbourCosts[i];
            if (z->search != number)
            {
                // First met: what the reset would have left (neither open,
                // closed nor goal) takes any cost, so it goes straight in.
                z->search = number;
                z->goal = z->closed = 0;
                z->open = 1;
                z->h = (z->GetMidpoint() - to).Length();
                z->g = ng;
                z->parent = m;
                z->f = ng + z->h;
                m_openList.Push(z);
                // Nearly every portal put on the list is taken off it later
                // and its neighbours read at once: ask for them now, so
                // they are in the cache by then.
                for (int k = 0; k < z->neighbourCount; ++k)
                    __builtin_prefetch(portals + z->neighbours[k]);
                continue;
            }
            if ((!z->open && !z->closed) || ng < z->g)
            {
                z->g = ng;
                z->parent = m;
                z->f = ng + z->h;
                if (z->open)
                {
                    m_openList.Update(z);
                }
                else
                {
                    z->open = 1;
                    m_openList.Push(z);
                }
            }
        }
    }
    return nullptr;
}
void CPathGraph::Funnel(PathPortal* goalPortal, const vect2f& from, const vect2f& to, float radius)
{
    // The corridor: the two sides of every portal from the goal back to the
    // start, each seen from the previous portal's midpoint.
    m_left.assign(1, to);
    m_right.assign(1, to);
    vect2f ref = to;
    for (PathPortal* m = goalPortal; m; m = m->parent)
    {
        vect2f a = m->endA;
        vect2f b = m->endB;
        if ((b.x - ref.x) * (a.y - ref.y) - (a.x - ref.x) * (b.y - ref.y) < 0.0f)
            std::swap(a, b);
        m_left.push_back(a);
        m_right.push_back(b);
        ref = m->GetMidpoint();
    }
    m_left.push_back(from);
    m_right.push_back(from);

    m_corners.clear();
    m_corners.push_back({to, 0.0f, false});
    const int count = static_cast<int>(m_left.size());
    vect2f apex = to;
    int iL = 1;
    int iR = 1;
    int j = 2;
    // The apex only moves forward along the corridor, so this ends; the bound
    // guards the loop against rounding all the same.
    for (int guard = 0; j < count && guard < count * count + 8; ++guard)
    {
        const vect2f dL = m_left[iL] - apex;
        const vect2f dR = m_right[iR] - apex;
        bool ended = false;
        const auto restart = [&](const std::vector<vect2f>& side, int from_)
        {
            int k = from_ + 1;
            while (k < count && side[k] == apex)
                ++k;
            if (k >= count || k + 1 >= count)
            {
                ended = true;
                return;
            }
            iL = iR = k;
            j = k + 1;
        };

        if (m_left[j] != m_left[iL])
        {
            if (Cross(dR, m_left[j] - apex) < 0.0f)
            {
                const vect2f offset = Unit(m_left[iR] - m_right[iR]) * radius;
                m_corners.push_back({m_right[iR], offset.Length(), false});
                apex = m_right[iR];
                restart(m_right, iR);
                if (ended)
                    break;
                continue;
            }
            if (Cross(dL, m_left[j] - apex) < 0.0f)
                iL = j;
        }
        if (m_right[j] != m_right[iR])
        {
            if (Cross(dL, m_right[j] - apex) > 0.0f)
            {
                const vect2f offset = Unit(m_right[iL] - m_left[iL]) * radius;
                m_corners.push_back({m_left[iL], offset.Length(), false});
                apex = m_left[iL];
                restart(m_left, iL);
                if (ended)
                    break;
                continue;
            }
            if (Cross(dR, m_right[j] - apex) > 0.0f)
                iR = j;
        }
        if (m_left[j] == from || m_right[j] == from)
            break;
        ++j;
    }
    m_corners.push_back({from, 0.0f, false});

    // Which way each corner turns, with the path running from the goal to the
    // start; the last real corner turns towards no direction at all.
    const int n = static_cast<int>(m_corners.size());
    m_funnel.clear();
    for (int k = 0; k < n; ++k)
    {
        m_corners[k].run = k;
        m_funnel.push_back(m_corners[k].point);
    }
    for (int k = 1; k + 1 < n; ++k)
    {
        const vect2f in = m_corners[k].point - m_corners[k - 1].point;
        const vect2f out = m_corners[k + 1].point - m_corners[k].point;
        m_corners[k].turn = Cross(in, out) < 0.0f;
    }
}

void CPathGraph::Smooth(std::vector<Waypoint>& out) const
{
    out.clear();
    const int n = static_cast<int>(m_corners.size());
    if (n < 3)
    {
        out.push_back({m_corners.front().point, 0});
        out.push_back({m_corners.back().point, n - 1});
        return;
    }
    const auto turnAt = [&](int k) { return k > 0 && k < n - 1 && m_corners[k].turn; };

    // A corner is left along a straight run from the touching point the run
    // before it arrived at: a sharp turn cuts across its circle rather than
    // following it round.
    for (int k = 0; k < n; ++k)
    {
        const Corner& c = m_corners[k];
        if (k == 0)
        {
            out.push_back({c.point, 0});
            const Corner& next = m_corners[1];
            const vect2f t = CircleTangentOffset(next.point, next.radius, c.point, turnAt(1));
            if (IsNumber(t))
                out.push_back({next.point + t, 1});
        }
        else if (k == n - 1)
        {
            out.push_back({c.point, k});
        }
        else
        {
            const Corner& next = m_corners[k + 1];
            vect2f t1, t2;
            if (CircleCircleTangent(c.point, c.radius, next.point, next.radius, turnAt(k) != turnAt(k + 1),
                                    !turnAt(k), t1, t2))
            {
                out.push_back({c.point + t1, k});
                out.push_back({next.point + t2, k + 1});
            }
            else
            {
                out.push_back({next.point, k + 1});
            }
        }
    }
}

bool CPathGraph::InsertGrazedCorner(const std::vector<Waypoint>& waypoints, float radius,
                                    const CSegmentGrid& walls)
{
    // Of the wall corners a rounded run passes too closely, the one nearest
    // the funnel's taut line goes first: a run pushed into a wall block comes
    // near the corners on its far side as well, and bending round those would
    // send the path round the whole block.
    float nearest = std::numeric_limits<float>::infinity();
    vect2f grazed;
    const Segment* grazedWall = nullptr;
    int insertAt = -1;
    int run = 0;
    for (size_t i = 0; i + 1 < waypoints.size(); ++i)
    {
        const Waypoint& a = waypoints[i];
        const Waypoint& b = waypoints[i + 1];
        // Chords round one corner's circle are that corner's business.
        if (a.corner == b.corner)
            continue;
        const int legRun = m_corners[a.corner].run;
        m_nearCells.clear();
        walls.CollectCellsAlongLine(a.point, b.point, m_nearCells);
        // Corners outside the leg's box grown by the whole radius are farther
        // than the graze distance, and most of the cells' corners are.
        const float minX = std::min(a.point.x, b.point.x) - radius;
        const float maxX = std::max(a.point.x, b.point.x) + radius;
        const float minY = std::min(a.point.y, b.point.y) - radius;
        const float maxY = std::max(a.point.y, b.point.y) + radius;
        // So are corners a whole radius or more from the leg's line, which
        // weeds out the rest of a long slanted leg's box for one product.
        const vect2f leg = b.point - a.point;
        const float lineReach = radius * leg.Length();
        // A wall met again in a later cell is judged as it was the first
        // time, and only a strictly nearer corner replaces the choice, so
        // repeats change nothing.
        for (const SegmentList* cell : m_nearCells)
        {
            for (const Segment* wall : cell->GetSegments())
            {
                const vect2f v = wall->GetStart();
                if (v.x < minX || v.x > maxX || v.y < minY || v.y > maxY)
                    continue;
                if (lineReach > 0.0f && std::fabs(Cross(leg, v - a.point)) >= lineReach)
                    continue;
                if (DistanceToSegment(v, a.point, b.point) >= radius * kGrazeShare)
                    continue;
                const bool known = std::any_of(m_corners.begin(), m_corners.end(),
                                               [&](const Corner& c) { return c.point == v; });
                if (known)
                    continue;
                const float toRun = DistanceToSegment(v, m_funnel[legRun], m_funnel[legRun + 1]);
                if (toRun >= nearest)
                    continue;
                nearest = toRun;
                grazed = v;
                grazedWall = wall;
                insertAt = b.corner;
                run = legRun;
            }
        }
    }
    if (insertAt < 1)
        return false;

    // The path passes the corner on the side of the funnel's straight run it
    // belongs to: those runs never cross a wall, while the rounded run beside
    // one may have been pushed across the corner, and a line between added
    // corners may cut a wall block.
    const vect2f& r0 = m_funnel[run];
    const vect2f& r1 = m_funnel[run + 1];
    const float side = Cross(r1 - r0, grazed - r0);
    bool turn;
    if (side != 0.0f)
    {
        turn = side < 0.0f;
    }
    else
    {
        // Right on that line: the floor side of the walls meeting there.
        vect2f floorSide = grazedWall->GetNormal();
        if (const Segment* incoming = walls.FindSegmentEndingAt(grazed))
            floorSide += incoming->GetNormal();
        turn = Cross(r1 - r0, floorSide) > 0.0f;
    }
    m_corners.insert(m_corners.begin() + insertAt, Corner{grazed, radius, turn, run, true});
    return true;
}

bool CPathGraph::PruneNeedlessCorner(float radius)
{
    for (size_t k = 1; k + 1 < m_corners.size(); ++k)
    {
        if (!m_corners[k].grazed)
            continue;
        const Corner removed = m_corners[k];
        m_corners.erase(m_corners.begin() + static_cast<std::ptrdiff_t>(k));
        Smooth(m_trial);
        bool clear = true;
        for (size_t i = 0; clear && i + 1 < m_trial.size(); ++i)
        {
            if (m_trial[i].corner != m_trial[i + 1].corner)
                clear = DistanceToSegment(removed.point, m_trial[i].point, m_trial[i + 1].point) >=
                        radius * kGrazeShare;
        }
        if (clear)
            return true;
        m_corners.insert(m_corners.begin() + static_cast<std::ptrdiff_t>(k), removed);
    }
    return false;
}

CPath CPathGraph::FindPath(const vect2f& from, const vect2f& to, float radius, const CSegmentGrid* walls)
{
    CPath path;
    MapTriangle* start = m_triangleGrid.FindTriangle(from);
    MapTriangle* goal = m_triangleGrid.FindTriangle(to);
    if (start == goal)
    {
        path.AddPoint(to);
        path.AddPoint(from);
        return path;
    }
    if (!start || !goal)
        return path;
    PathPortal* found = Search(start, goal, from, to);
    if (!found)
        return path;

    Funnel(found, from, to, radius);
    std::vector<Waypoint>& waypoints = m_waypoints;
    Smooth(waypoints);
    if (walls && radius > 0.0f)
    {
        for (int step = 0; step < kMaxGrazedCorners; ++step)
        {
            if (!InsertGrazedCorner(waypoints, radius, *walls) && !PruneNeedlessCorner(radius))
                break;
            Smooth(waypoints);
        }
    }
    path.m_points.reserve(waypoints.size());
    for (const Waypoint& w : waypoints)
        path.AddPoint(w.point);
    return path;
}
