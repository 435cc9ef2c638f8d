#include "map/FloorTriangulation.h"

#include "engine/Log.h"
// The GLU tessellator comes with the GL headers; it needs no context.
#include "render/GL.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace
{
using Point = CFloorTriangulation::Point;

double Orient(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Orientation tests on nearly collinear corners carry rounding of this size
// relative to the magnitudes involved.
constexpr double kRelativeEpsilon = 1e-12;

bool IsPositive(const Point& a, const Point& b, const Point& c)
{
    const double o = Orient(a, b, c);
    const double scale = std::fabs((b.x - a.x) * (c.y - a.y)) + std::fabs((b.y - a.y) * (c.x - a.x));
    return o > kRelativeEpsilon * scale;
}

double Cross(const vect2f& a, const vect2f& b, const vect2f& c)
{
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

std::pair<int, int> EdgeKey(int a, int b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}
} // namespace

// The tessellator calls back through plain functions; the polygon data
// pointer carries the triangulation being filled.
struct TessCallbacks
{
    static void CALLBACK Begin(GLenum, void*) {}
    // Asking for edge flags makes the tessellator emit plain triangles, never
    // fans or strips.
    static void CALLBACK EdgeFlag(GLboolean, void*) {}
    static void CALLBACK Vertex(void* vertex, void* data)
    {
        static_cast<CFloorTriangulation*>(data)->m_pending.push_back(
            static_cast<int>(reinterpret_cast<intptr_t>(vertex)));
    }
    // Crossing outlines meet in new points.
    static void CALLBACK Combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
    {
        CFloorTriangulation* self = static_cast<CFloorTriangulation*>(data);
        *out = reinterpret_cast<void*>(static_cast<intptr_t>(self->AddPoint(coords[0], coords[1])));
    }
    static void CALLBACK End(void*) {}
    static void CALLBACK Error(GLenum code, void* data)
    {
        CFloorTriangulation* self = static_cast<CFloorTriangulation*>(data);
        self->m_tessError = true;
        self->m_tessErrorCode = code;
    }
};

std::vector<vect2f> CFloorTriangulation::CleanContour(const std::vector<vect2f>& contour)
{
    std::vector<vect2f> points;
    points.reserve(contour.size());
    for (const vect2f& p : contour)
    {
        if (std::isfinite(p.x) && std::isfinite(p.y))
            points.push_back(p);
    }
    // Repeated points and points on the line through their neighbours (which
    // includes the tips of zero-width spikes) carry no area; dropping one can
    // make its neighbour droppable, so repeat until nothing changes.
    bool changed = true;
    while (changed && points.size() >= 3)
    {
        changed = false;
        for (size_t i = 0; i < points.size() && points.size() >= 3;)
        {
            const size_t n = points.size();
            const vect2f& prev = points[(i + n - 1) % n];
            const vect2f& next = points[(i + 1) % n];
            const vect2f& p = points[i];
            if (p == prev || Cross(prev, p, next) == 0.0)
            {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
            else
            {
                ++i;
            }
        }
    }
    // Three or more points left cannot all lie on one line. The signed area
    // can still be zero (a bow tie): the odd winding rule gives it its area.
    if (points.size() < 3)
        points.clear();
    return points;
}

double CFloorTriangulation::InCircle(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double al = adx * adx + ady * ady;
    const double bl = bdx * bdx + bdy * bdy;
    const double cl = cdx * cdx + cdy * cdy;
    const double det =
        al * (bdx * cdy - cdx * bdy) + bl * (cdx * ady - adx * cdy) + cl * (adx * bdy - bdx * ady);
    const double permanent = al * (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) +
                             bl * (std::fabs(cdx * ady) + std::fabs(adx * cdy)) +
                             cl * (std::fabs(adx * bdy) + std::fabs(bdx * ady));
    // Cocircular corners within rounding count as not inside, so the flip
    // pass never flips an edge back and forth.
    if (std::fabs(det) <= 1e-10 * permanent)
        return 0.0;
    return det;
}

void CFloorTriangulation::Clear()
{
    m_points.clear();
    m_pointIndex.clear();
    m_triangles.clear();
    m_wallEdges.clear();
    m_pending.clear();
    m_tessError = false;
    m_tessErrorCode = 0;
    m_flipCount = 0;
}

int CFloorTriangulation::AddPoint(double x, double y)
{
    const auto found = m_pointIndex.find({x, y});
    if (found != m_pointIndex.end())
        return found->second;
    const int index = static_cast<int>(m_points.size());
    m_points.push_back({x, y});
    m_pointIndex.emplace(std::make_pair(x, y), index);
    return index;
}

bool CFloorTriangulation::IsWallEdge(int a, int b) const
{
    return m_wallEdges.count(EdgeKey(a, b)) != 0;
}

bool CFloorTriangulation::Triangulate(const std::vector<std::vector<vect2f>>& contours)
{
    Clear();
    std::vector<std::vector<int>> cleaned;
    for (size_t c = 0; c < contours.size(); ++c)
    {
        const std::vector<vect2f> points = CleanContour(contours[c]);
        if (points.empty())
        {
            if (c == 0)
            {
                CLog::GetInstance().Printf(
                    "Floor triangulation: the floor outline (%d points) encloses no area",
                    static_cast<int>(contours[c].size()));
                return false;
            }
            continue;
        }
        std::vector<int> indices;
        for (const vect2f& p : points)
            indices.push_back(AddPoint(p.x, p.y));
        for (size_t i = 0; i < indices.size(); ++i)
            m_wallEdges.insert(EdgeKey(indices[i], indices[(i + 1) % indices.size()]));
        cleaned.push_back(std::move(indices));
    }
    if (cleaned.empty())
    {
        CLog::GetInstance().Write("Floor triangulation: no floor outline");
        return false;
    }

    // The tessellator reads the coordinates only until the polygon ends.
    std::vector<GLdouble> coords;
    size_t total = 0;
    for (const auto& contour : cleaned)
        total += contour.size();
    coords.reserve(total * 3);

    GLUtesselator* tess = gluNewTess();
    if (!tess)
    {
        CLog::GetInstance().Write("Floor triangulation: cannot create the tessellator");
        return false;
    }
    using Fn = void(CALLBACK*)();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&TessCallbacks::Begin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&TessCallbacks::EdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&TessCallbacks::Vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&TessCallbacks::Combine));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Fn>(&TessCallbacks::End));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&TessCallbacks::Error));
    gluTessBeginPolygon(tess, this);
    for (const auto& contour : cleaned)
    {
        gluTessBeginContour(tess);
        for (int index : contour)
        {
            coords.push_back(m_points[index].x);
            coords.push_back(m_points[index].y);
            coords.push_back(0.0);
            gluTessVertex(tess, &coords[coords.size() - 3],
                          reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);

    if (m_tessError)
    {
        CLog::GetInstance().Printf("Floor triangulation: the tessellator failed (%s)",
                                   reinterpret_cast<const char*>(gluErrorString(m_tessErrorCode)));
        Clear();
        return false;
    }

    for (size_t i = 0; i + 2 < m_pending.size(); i += 3)
    {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            t.points[k] = m_pending[i + k];
        if (t.points[0] == t.points[1] || t.points[1] == t.points[2] || t.points[0] == t.points[2])
            continue;
        const double o = Orient(m_points[t.points[0]], m_points[t.points[1]], m_points[t.points[2]]);
        if (o < 0.0)
            std::swap(t.points[1], t.points[2]);
        m_triangles.push_back(t);
    }
    m_pending.clear();
    if (m_triangles.empty())
    {
        CLog::GetInstance().Write("Floor triangulation: the floor has no triangles");
        Clear();
        return false;
    }

    LinkNeighbours();
    MakeDelaunay();
    return true;
}

void CFloorTriangulation::LinkNeighbours()
{
    // An edge joins two triangles only when exactly two list it; anything
    // else is a border.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges;
    for (size_t t = 0; t < m_triangles.size(); ++t)
    {
        for (int j = 0; j < 3; ++j)
        {
            const Triangle& tri = m_triangles[t];
            edges[EdgeKey(tri.points[(j + 1) % 3], tri.points[(j + 2) % 3])].emplace_back(static_cast<int>(t),
                                                                                          j);
        }
    }
    for (const auto& entry : edges)
    {
        if (entry.second.size() != 2)
            continue;
        const auto& a = entry.second[0];
        const auto& b = entry.second[1];
        m_triangles[a.first].neighbours[a.second] = b.first;
        m_triangles[b.first].neighbours[b.second] = a.first;
    }
}

bool CFloorTriangulation::FlipIfNeeded(int t1, int j)
{
    Triangle& first = m_triangles[t1];
    const int t2 = first.neighbours[j];
    if (t2 < 0)
        return false;
    const int c = first.points[j];
    const int a = first.points[(j + 1) % 3];
    const int b = first.points[(j + 2) % 3];
    if (IsWallEdge(a, b))
        return false;
    Triangle& second = m_triangles[t2];
    int k = 0;
    while (k < 3 && (second.points[k] == a || second.points[k] == b))
        ++k;
    if (k == 3 || second.points[(k + 1) % 3] != b || second.points[(k + 2) % 3] != a)
        return false;
    const int d = second.points[k];

    const Point& pa = m_points[a];
    const Point& pb = m_points[b];
    const Point& pc = m_points[c];
    const Point& pd = m_points[d];
    // Only a strictly convex quad can take the other diagonal.
    if (!IsPositive(pc, pa, pd) || !IsPositive(pc, pd, pb))
        return false;
    // A sliver whose corners are in a line has no circumcircle to test, and
    // the flip always improves it.
    const bool sliver = !IsPositive(pc, pa, pb) || !IsPositive(pd, pb, pa);
    if (!sliver && InCircle(pc, pa, pb, pd) <= 0.0)
        return false;

    const int nCA = first.neighbours[(j + 2) % 3];
    const int nBC = first.neighbours[(j + 1) % 3];
    const int nAD = second.neighbours[(k + 1) % 3];
    const int nDB = second.neighbours[(k + 2) % 3];

    Triangle newFirst;
    newFirst.points[0] = c;
    newFirst.points[1] = a;
    newFirst.points[2] = d;
    newFirst.neighbours[0] = nAD;
    newFirst.neighbours[1] = t2;
    newFirst.neighbours[2] = nCA;
    Triangle newSecond;
    newSecond.points[0] = c;
    newSecond.points[1] = d;
    newSecond.points[2] = b;
    newSecond.neighbours[0] = nDB;
    newSecond.neighbours[1] = nBC;
    newSecond.neighbours[2] = t1;
    m_triangles[t1] = newFirst;
    m_triangles[t2] = newSecond;

    const auto repoint = [&](int neighbour, int from, int to)
    {
        if (neighbour < 0)
            return;
        for (int& n : m_triangles[neighbour].neighbours)
        {
            if (n == from)
            {
                n = to;
                return;
            }
        }
    };
    repoint(nAD, t2, t1);
    repoint(nBC, t1, t2);
    return true;
}

void CFloorTriangulation::MakeDelaunay()
{
    // Lawson's flips: each flip can spoil the four outer edges of its quad,
    // which go back on the stack. Every flip strictly improves the
    // triangulation, so this ends; the cap only guards against rounding.
    std::vector<std::pair<int, int>> stack;
    for (int t = static_cast<int>(m_triangles.size()) - 1; t >= 0; --t)
    {
        for (int j = 2; j >= 0; --j)
            stack.emplace_back(t, j);
    }
    const long long maxFlips = 64LL * static_cast<long long>(m_triangles.size()) + 1024;
    while (!stack.empty() && m_flipCount < maxFlips)
    {
        const auto [t, j] = stack.back();
        stack.pop_back();
        const int other = m_triangles[t].neighbours[j];
        if (!FlipIfNeeded(t, j))
            continue;
        ++m_flipCount;
        for (int s = 0; s < 3; ++s)
        {
            stack.emplace_back(t, s);
            stack.emplace_back(other, s);
        }
    }
}
