/*
 * Keeps a closed outline as a loop of points with a cached bounding rectangle, and queries, edits,
 * transforms, unites and stores it as XML. Random point draws, FitToRect and Merge rely on the
 * cached bounds, so edits that move points end by growing or rebuilding them. Area, normals and
 * winding are worked out from the points on each call. The fitting and normalising methods chain
 * the basic transforms, which act about the origin, so their order matters.
 */
#include "map/Polygon.h"

#include "engine/ColourManager.h"
#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/Matrix3f.h"
#include "engine/RandomGenerator.h"
#include "engine/Segment.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

namespace
{
// Below this squared distance two points are one (2^-23).
constexpr float kPointEpsilon = 1.1920929e-7f;
} // namespace

CPolygon::CPolygon() : m_trimGroup(CSpriteGroup::GetDummy()), m_texture(CTexture::GetEmpty()) {}

CPolygon::CPolygon(const CPolygon& other) : CPolygon()
{
    *this = other;
}

CPolygon& CPolygon::operator=(const CPolygon& other)
{
    if (this == &other)
        return *this;
    // The vertex lists stay: they belong to whoever built them for this one.
    AssignShape(other);
    m_flags = other.m_flags;
    m_trimGroup = other.m_trimGroup;
    m_texture = other.m_texture;
    m_colour = other.m_colour;
    return *this;
}

vect2f CPolygon::LeftNormal(const vect2f& direction)
{
    return vect2f(-direction.y, direction.x).Normalize();
}

vect2f CPolygon::GetNextPoint(int i) const
{
    const int n = GetPointCount();
    return m_points[(i + 1) % n];
}

vect2f CPolygon::GetPrevPoint(int i) const
{
    const int n = GetPointCount();
    // Adding n keeps the operand non-negative: i = 0 with n = 4 gives 3, while (0 - 1) % 4 is -1
    // in C++. The outline must not be empty, or the modulo divides by zero.
    return m_points[(n + i - 1) % n];
}

void CPolygon::SetFlag(int bit, bool on)
{
    if (on)
        m_flags |= static_cast<uint32_t>(bit);
    else if (HasFlag(bit))
        m_flags &= ~static_cast<uint32_t>(bit);
}

vect2f CPolygon::GetEdgeNormal(int i) const
{
    return LeftNormal(GetNextPoint(i) - m_points[i]);
}

vect2f CPolygon::GetInEdgeNormal(int i) const
{
    return LeftNormal(m_points[i] - GetPrevPoint(i));
}

vect2f CPolygon::GetVertexNormal(int i) const
{
    return (GetInEdgeNormal(i) + GetEdgeNormal(i)).Normalize();
}

bool CPolygon::TurnsClockwise(int i) const
{
    const vect2f a = GetInEdgeNormal(i);
    const vect2f v = GetVertexNormal(i);
    const vect2f b = GetEdgeNormal(i);
    // The incoming normal must lie left of the vertex normal and the outgoing one right of it.
    // Heading (1, 0) and then (0, -1) gives normals (0, 1) and (1, 0), so this right turn is true;
    // a straight point gives zero twice and is false.
    return a.y * v.x - v.y * a.x > 0.0f && b.y * v.x - v.y * b.x < 0.0f;
}

float CPolygon::GetSignedArea() const
{
    // Summed relative to the first point and in double: at full coordinates
    // the cross products of a small loop far from the origin (area 0.004 near
    // (480, 500)) are about 10^5 each and cancel to below float's rounding,
    // which gave such loops the wrong winding.
    const int n = GetPointCount();
    if (n < 3)
        return 0.0f;
    const double originX = m_points[0].x;
    const double originY = m_points[0].y;
    double sum = 0.0;
    // A fan of triangles from point 0; the two edges touching that point would add nothing. The
    // unit square sums to 1 + 1 = 2, halved to 1.
    for (int i = 1; i + 1 < n; ++i)
    {
        const double ax = m_points[i].x - originX;
        const double ay = m_points[i].y - originY;
        const double bx = m_points[i + 1].x - originX;
        const double by = m_points[i + 1].y - originY;
        sum += ax * by - bx * ay;
    }
    return static_cast<float>(sum * 0.5);
}

float CPolygon::GetArea() const
{
    return std::fabs(GetSignedArea());
}

float CPolygon::GetPerimeter() const
{
    const int n = GetPointCount();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += (m_points[(i + 1) % n] - m_points[i]).Length();
    return sum;
}

bool CPolygon::IsPointInside(const vect2f& p) const
{
    const int n = GetPointCount();
    int crossings = 0;
    for (int i = 0; i < n; ++i)
    {
        const Segment edge(m_points[i], m_points[(i + 1) % n]);
        // Counts edges to the right of p; only edges that span its height are asked for a point
        // there. In a square from 0 to 10, (5, 5) counts the edge at x = 10 but not the one at x =
        // 0: one crossing, so inside.
        if (edge.SpansY(p.y) && p.x < edge.PointAtY(p.y).x)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

vect2f CPolygon::GetRandomPointInside() const
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int draw = 0; draw < kMaxInsideDraws; ++draw)
    {
        // Separate statements fix the draw order; as arguments of one call it would be
        // unspecified.
        const float x = random.GetRange(m_bounds.minX, m_bounds.maxX);
        const float y = random.GetRange(m_bounds.minY, m_bounds.maxY);
        if (IsPointInside(vect2f(x, y)))
            return vect2f(x, y);
    }
    CLog::GetInstance().Printf(
        "CPolygon::GetRandomPointInside: no inside point in %d draws (%d points, area %g)", kMaxInsideDraws,
        GetPointCount(), static_cast<double>(GetArea()));
    return IsEmpty() ? vect2f(0.0f, 0.0f) : m_points[0];
}

int CPolygon::IntersectSegment(const vect2f& a, const vect2f& b, vect2f& hit, int skipEdge) const
{
    const int n = GetPointCount();
    int best = -1;
    float bestT = 0.0f;
    vect2f bestHit(0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        if (i == skipEdge)
            continue;
        const Segment edge(m_points[i], m_points[(i + 1) % n]);
        vect2f p;
        const float t = edge.IntersectParam(a, b, p);
        // A negative parameter counts as a miss. On a tie, as at a corner shared by two edges, the
        // strict comparison keeps the lower index.
        if (t >= 0.0f && (best < 0 || t < bestT))
        {
            best = i;
            bestT = t;
            bestHit = p;
        }
    }
    hit = bestHit;
    return best;
}

bool CPolygon::BoundsOverlap(const CPolygon& other) const
{
    return m_bounds.Overlaps(other.m_bounds);
}

CPolygon CPolygon::Merge(const CPolygon& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return CPolygon();
    // The polygon reaching further left does the walk, since its leftmost point is the start. The
    // strict comparison keeps equal bounds from recursing endlessly.
    if (m_bounds.minX > other.m_bounds.minX)
        return other.Merge(*this);

    // The leftmost point is on the union's outline whatever the other does.
    const int n = GetPointCount();
    int start = 0;
    for (int i = 0; i < n; ++i)
    {
        if (m_points[i].x == m_bounds.minX)
        {
            start = i;
            break;
        }
        if (m_points[i].x < m_points[start].x)
            start = i;
    }

    const CPolygon* current = this;
    const CPolygon* opposite = &other;
    int skipEdge = -1;
    int c = start;
    // Stays 0 when the walk never changes outline. The test after the loop then keeps a clockwise
    // outline only if the other's first point is inside it, and a counter-clockwise one only if
    // that point is outside.
    int switches = 0;
    // Ends a walk that never returns to its start; a triangle and a square get 2 * 3 * 4 + 1 = 25
    // steps.
    long long budget = 2LL * n * other.GetPointCount() + 1;
    std::vector<vect2f> out{m_points[start]};
    bool closed = false;
    while (budget > 0)
    {
        const vect2f s = out.back();
        const vect2f q = current->GetNextPoint(c);
        vect2f hit;
        const int edge = opposite->IntersectSegment(s, q, hit, skipEdge);
        // At a crossing the walk goes to the hit point and continues on the other polygon. If the
        // next vertex is already reached, the index advances instead of swapping on the spot.
        if (edge >= 0 && (q - s).LengthSq() > kPointEpsilon)
        {
            if (!((hit - s).LengthSq() <= kPointEpsilon))
                out.push_back(hit);
            std::swap(current, opposite);
            // After the swap this edge belongs to the opposite polygon. The current point lies on
            // it, so without the skip the next search could find the same crossing again.
            skipEdge = c;
            c = edge;
            ++switches;
        }
        else
        {
            if (!((q - s).LengthSq() <= kPointEpsilon))
                out.push_back(q);
            skipEdge = -1;
            c = (c + 1) % current->GetPointCount();
        }
        --budget;
        // Being at the start position is not enough: the walk must also be back on this polygon at
        // the start index.
        if (out.size() > 1 && out.back() == out.front() && current == this && c == start)
        {
            closed = true;
            break;
        }
    }
    if (!closed)
        return CPolygon();
    // Without a switch the walk only went round this outline; the other one's
    // position against this one's winding decides whether that is kept.
    if (switches == 0 && IsPointInside(other.m_points[0]) != IsClockwise())
        return CPolygon();
    // The closing step repeated the start point, which an outline must not hold twice.
    out.pop_back();
    CPolygon result;
    for (const vect2f& p : out)
        result.AddPoint(p);
    result.m_flags = m_flags | other.m_flags;
    return result;
}

void CPolygon::AddPoint(const vect2f& p)
{
    // The first point replaces the zero rectangle; expanding that one would pull the origin into
    // the bounds.
    if (m_points.empty())
        m_bounds = rectf(p.x, p.x, p.y, p.y);
    else
        m_bounds.Expand(p);
    m_points.push_back(p);
}

void CPolygon::InsertPoint(int i, const vect2f& p)
{
    m_points.insert(m_points.begin() + (i + 1), p);
    m_bounds.Expand(p);
}

void CPolygon::RemovePoint(int i)
{
    m_points.erase(m_points.begin() + i);
    // The removed point may have been an extreme, so the bounds may have to shrink.
    ComputeBounds();
}

void CPolygon::SetPoint(int i, const vect2f& p)
{
    m_points[i] = p;
    ComputeBounds();
}

void CPolygon::AssignShape(const CPolygon& other)
{
    m_points = other.m_points;
    m_bounds = other.m_bounds;
}

void CPolygon::ComputeBounds()
{
    if (m_points.empty())
    {
        m_bounds = rectf(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    m_bounds = rectf(m_points[0].x, m_points[0].x, m_points[0].y, m_points[0].y);
    for (const vect2f& p : m_points)
        m_bounds.Expand(p);
}

void CPolygon::Clear()
{
    m_points.clear();
    ComputeBounds();
}

void CPolygon::Translate(float dx, float dy)
{
    for (vect2f& p : m_points)
    {
        p.x += dx;
        p.y += dy;
    }
    ComputeBounds();
}

void CPolygon::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both new coordinates are computed from the old pair before it is overwritten. A quarter turn
    // takes (1, 0) to (0, 1).
    for (vect2f& p : m_points)
        p = vect2f(p.x * c - p.y * s, p.x * s + p.y * c);
    ComputeBounds();
}

void CPolygon::Scale(float sx, float sy)
{
    for (vect2f& p : m_points)
    {
        p.x *= sx;
        p.y *= sy;
    }
    ComputeBounds();
}

void CPolygon::Transform(const matrix3f& m)
{
    for (vect2f& p : m_points)
        p = m.TransformPoint(p);
    ComputeBounds();
}

// Flips the winding and so the side the left normals point to. Point i becomes point n - 1 - i, so
// indices held from before no longer match.
void CPolygon::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}

void CPolygon::ScaleToArea(float target)
{
    const float area = GetArea();
    // The negated comparison also refuses a NaN area.
    if (!(area > 0.0f) || !std::isfinite(area))
    {
        CLog::GetInstance().Printf("CPolygon::ScaleToArea: outline of %d points has no area to scale",
                                   GetPointCount());
        return;
    }
    // Area grows with the square of the factor: going from 4 to 100 needs sqrt(25) = 5.
    const float s = std::sqrt(target / area);
    Scale(s, s);
}

bool CPolygon::NormalizeToUnitEdge()
{
    if (m_points.size() < 2 || m_points.front() == m_points.back())
    {
        CLog::GetInstance().Printf(
            "CPolygon::NormalizeToUnitEdge: edge shape of %d points has no span between its ends",
            GetPointCount());
        return false;
    }
    const vect2f origin = m_points[0];
    // Point 0 goes to the origin first, so that scaling and rotation leave it there. The span (2,
    // 2) to (2, 5) becomes (0, 0) to (0, 3), shrinks to end at (0, 1), and turns by -pi/2 to end
    // at (1, 0).
    Translate(-origin.x, -origin.y);
    const vect2f d = m_points[0] - m_points.back();
    const float k = 1.0f / d.Length();
    Scale(k, k);
    const vect2f e = m_points.back() - m_points[0];
    float angle = std::atan2(e.y, e.x);
    if (!(e.y > 0.0f))
        angle += TWO_PI;
    Rotate(-angle);
    return true;
}

void CPolygon::FitToRect(float x0, float x1, float y0, float y1)
{
    const rectf b = m_bounds;
    const float width = std::fabs(b.maxX - b.minX);
    const float height = b.maxY - b.minY;
    // With the minimum corner at the origin, stretching keeps it there until the final move. If y1
    // is below y0 the y factor is negative and the outline is mirrored vertically; x uses absolute
    // widths and is not mirrored.
    Translate(-b.minX, -b.minY);
    // An axis without extent cannot be stretched; it is only moved.
    Scale(width > 0.0f ? std::fabs(x1 - x0) / width : 1.0f, height != 0.0f ? (y1 - y0) / height : 1.0f);
    Translate(x0, y0);
}

void CPolygon::SetColourByName(const std::string& name)
{
    m_colour = CColourManager::GetInstance().GetColour(name);
}

void CPolygon::AddQuad(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c, const PolyVertex& d)
{
    m_fillTriangles.push_back(a);
    m_fillTriangles.push_back(b);
    m_fillTriangles.push_back(c);
    m_fillTriangles.push_back(a);
    m_fillTriangles.push_back(c);
    m_fillTriangles.push_back(d);
}

void CPolygon::ReadXML(const TiXmlElement* element)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement("vect2f"); child;
         child = child->NextSiblingElement("vect2f"))
    {
        vect2f p;
        p.ReadXML(child);
        AddPoint(p);
    }
    for (const TiXmlElement* child = element->FirstChildElement("flag"); child;
         child = child->NextSiblingElement("flag"))
    {
        const char* text = child->GetText();
        // GetText gives null for an element without text, and a std::string must not be built from
        // null.
        if (text && std::string(text) == "SOLID")
            SetFlag(PF_SOLID, true);
    }
}

TiXmlElement* CPolygon::WriteXML() const
{
    TiXmlElement* element = new TiXmlElement("Polygon");
    for (const vect2f& p : m_points)
        element->LinkEndChild(p.WriteXML());
    // Other flag bits and the material are not written, so they do not survive a save and load.
    if (HasFlag(PF_SOLID))
    {
        TiXmlElement* flag = new TiXmlElement("flag");
        flag->LinkEndChild(new TiXmlText("SOLID"));
        element->LinkEndChild(flag);
    }
    return element;
}

void CPolygon::SaveXML(const std::string& path) const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // LinkEndChild hands the element over to the document, which deletes it on leaving this scope.
    document.LinkEndChild(WriteXML());
    if (!SaveXmlFile(path, document))
        CLog::GetInstance().Printf("CPolygon::SaveXML: cannot write %s", path.c_str());
}
