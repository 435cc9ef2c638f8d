/*
 * Keeps a clockwise outline in m_points for the pointer tests, and two vertex lists prepared from
 * it for drawing. LoadPath, SetPoints and TransformPoints change the points, then restore the
 * winding and the local bounds. They leave both vertex lists as they were, so Triangulate and
 * BuildEdge have to run afterwards for the drawing to follow. The offset stays out of the stored
 * points: Draw translates by it, GetBounds adds it and Contains subtracts it, so moving the shape
 * rebuilds nothing.
 */
#include "ui/UIPolygon.h"

#include "engine/ConstantManager.h"
#include "map/MapTriangle.h"
#include "map/SvgPathData.h"
#include "render/GL.h"
#include "render/PolyColProgram.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr float kCurveStep = 5.0f;
constexpr float kEdgeWidth = 1.5f;

// Zero stays zero: a repeated point has no edge direction, and NaN vertices
// would poison the whole strip.
vect2f SafeNormal(const vect2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : vect2f(0.0f, 0.0f);
}
} // namespace

CUIPolygon::CUIPolygon(CUIParent* parent) : CUIElement(parent) {}

void CUIPolygon::LoadPath(const TiXmlElement* element)
{
    m_points.clear();
    ReadSVGPathPoints(element, m_points, kCurveStep);
    MakeClockwise();
    UpdateBounds();
}

void CUIPolygon::SetPoints(const std::vector<vect2f>& points)
{
    m_points = points;
    MakeClockwise();
    UpdateBounds();
}

void CUIPolygon::TransformPoints(const matrix3f& transform)
{
    for (vect2f& p : m_points)
    {
        p = transform.TransformPoint(p);
    }
    MakeClockwise();
    UpdateBounds();
}

// Triangulate's convexity test and BuildEdge's outward normals both depend on this winding.
// Reversing the order flips the sign of the area and keeps the shape.
void CUIPolygon::MakeClockwise()
{
    if (!IsClockwise())
    {
        std::reverse(m_points.begin(), m_points.end());
    }
}

void CUIPolygon::UpdateBounds()
{
    if (m_points.empty())
    {
        m_localBounds = rectf();
        return;
    }
    m_localBounds = rectf(m_points[0].x, m_points[0].x, m_points[0].y, m_points[0].y);
    for (const vect2f& p : m_points)
    {
        m_localBounds.minX = std::min(m_localBounds.minX, p.x);
        m_localBounds.maxX = std::max(m_localBounds.maxX, p.x);
        m_localBounds.minY = std::min(m_localBounds.minY, p.y);
        m_localBounds.maxY = std::max(m_localBounds.maxY, p.y);
    }
}

float CUIPolygon::GetSignedArea() const
{
    const size_t n = m_points.size();
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const vect2f& a = m_points[i];
        const vect2f& b = m_points[(i + 1) % n];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum * 0.5f;
}

float CUIPolygon::GetArea() const
{
    return std::fabs(GetSignedArea());
}

void CUIPolygon::Triangulate()
{
    m_fillVertices.clear();
    std::vector<vect2f> work = m_points;
    size_t n = work.size();
    // Allows two rounds over the remaining corners without a cut before giving up; each cut sets
    // it again for the smaller outline.
    size_t budget = 2 * n;
    size_t i = 0;
    while (n >= 3)
    {
        const vect2f prev = work[(i + n - 1) % n];
        const vect2f cur = work[i];
        const vect2f next = work[(i + 1) % n];
        const vect2f a = cur - prev;
        const vect2f b = next - prev;
        // In a clockwise outline a negative cross product means a convex corner at cur; reflex and
        // straight corners are passed over. In the square (0,0), (0,10), (10,10), (10,0) with cur
        // at (0,0), a is (-10,0), b is (-10,10) and the product is -100.
        if (a.x * b.y - a.y * b.x < 0.0f)
        {
            bool ear = true;
            for (const vect2f& p : work)
            {
                if (p == prev || p == cur || p == next)
                {
                    continue;
                }
                if (MapTriangle::ContainsPoint(prev, cur, next, p))
                {
                    ear = false;
                    break;
                }
            }
            if (ear)
            {
                m_fillVertices.push_back({prev.x, prev.y, 1.0f});
                m_fillVertices.push_back({cur.x, cur.y, 1.0f});
                m_fillVertices.push_back({next.x, next.y, 1.0f});
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                --n;
                budget = 2 * n;
            }
        }
        // After a cut, erase has moved the next point into place i, so this step skips it and
        // tries the corner after it.
        i = i + 1 < n ? i + 1 : 0;
        // A shape with no ear left (self-crossing or degenerate) keeps what
        // was cut so far.
        if (budget-- == 1)
        {
            break;
        }
    }
}

void CUIPolygon::BuildEdge()
{
    m_edgeVertices.clear();
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const vect2f& p = m_points[i];
        const vect2f e1 = m_points[(i + n - 1) % n] - p;
        const vect2f e2 = m_points[(i + 1) % n] - p;
        const vect2f n1 = SafeNormal(vect2f(e1.y, -e1.x));
        const vect2f n2 = SafeNormal(vect2f(-e2.y, e2.x));
        // The mitre follows the bisector of the two outward normals; dividing by its cosine with
        // n1 keeps the outer line kEdgeWidth away from both edges. At the square's corner (0,10)
        // the normals are (-1,0) and (0,1), along is about 0.707, the mitre is (-1,1) and the
        // outer point is (-1.5,11.5).
        const vect2f m = SafeNormal(n1 + n2);
        const float along = m.Dot(n1);
        // A corner that turns straight back (or a repeated point) has no
        // finite mitre; its edge then stands out along whichever normal exists.
        vect2f miter = along > 1e-3f ? m / along : (n1.x != 0.0f || n1.y != 0.0f ? n1 : n2);
        const vect2f outer = p + miter * kEdgeWidth;
        m_edgeVertices.push_back({p.x, p.y, 1.0f});
        m_edgeVertices.push_back({outer.x, outer.y, 0.0f});
    }
    if (!m_edgeVertices.empty())
    {
        const Vertex first = m_edgeVertices[0];
        const Vertex second = m_edgeVertices[1];
        m_edgeVertices.push_back(first);
        m_edgeVertices.push_back(second);
    }
}

rectf CUIPolygon::GetBounds() const
{
    return rectf(m_localBounds.minX + m_offset.x, m_localBounds.maxX + m_offset.x,
                 m_localBounds.minY + m_offset.y, m_localBounds.maxY + m_offset.y);
}

bool CUIPolygon::Contains(const vect2f& point) const
{
    const vect2f p = point - m_offset;
    if (!m_localBounds.Contains(p))
    {
        return false;
    }
    const size_t n = m_points.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i)
    {
        const vect2f& a = m_points[i];
        const vect2f& b = m_points[(i + 1) % n];
        // One end inclusive, so a crossing through a vertex counts once.
        if ((a.y <= p.y) != (b.y <= p.y))
        {
            // The ends lie on different sides of p.y, so the divisor is not zero. Only crossings
            // to the right of the point count: for (5,5) in a 10-unit square at the origin, the
            // edge at x 10 flips the result and the edge at x 0 does not.
            const float crossX = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x < crossX)
            {
                inside = !inside;
            }
        }
    }
    return inside;
}

void CUIPolygon::Update(int dt)
{
    // A non-zero timer means the double-click window is open, so a negative rest would count as
    // open too: 100 ms left and a 160 ms frame must end at 0, not -60. A negative dt winds the
    // window back up, at most to its full length.
    m_clickTimer -= dt;
    if (dt > 0)
    {
        m_clickTimer = std::max(m_clickTimer, 0);
    }
    else if (dt < 0)
    {
        m_clickTimer = std::min(m_clickTimer, m_dblClickTimeout);
    }
    CUIElement::Update(dt);
}

void CUIPolygon::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    static CPolyColProgram program("CUIPolygon");
    glBindTexture(GL_TEXTURE_2D, 0);
    const CColour colour = GetColour();
    colour.ApplyGL();
    glPushMatrix();
    glTranslatef(m_offset.x, m_offset.y, 0.0f);
    program.Draw(GL_TRIANGLES, m_fillVertices.data(), sizeof(Vertex), offsetof(Vertex, x),
                 offsetof(Vertex, alpha), m_fillVertices.size(), colour);
    program.Draw(GL_TRIANGLE_STRIP, m_edgeVertices.data(), sizeof(Vertex), offsetof(Vertex, x),
                 offsetof(Vertex, alpha), m_edgeVertices.size(), colour);
    glPopMatrix();
}

bool CUIPolygon::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    const bool inside = Contains(point);
    if (inside != m_hover)
    {
        ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
    }
    m_hover = inside;
    return inside;
}

bool CUIPolygon::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    // The second press uses up the window even when it lands outside the shape. Without an
    // onactivate handler this branch is skipped, and every left press inside is a click.
    if (m_clickTimer != 0 && !GetEventHandler(UIE_ONACTIVATE).empty() && button == 0 && pressed)
    {
        m_clickTimer = 0;
        if (!Contains(point))
        {
            return false;
        }
        ReportEvent(UIE_ONACTIVATE);
        return true;
    }
    if (!Contains(point))
    {
        return false;
    }
    if (button == 0 && pressed)
    {
        ReportEvent(UIE_ONCLICK, true);
        m_dblClickTimeout = CConstantManager::GetInstance().GetInt("DblClickTimeout", 300);
        m_clickTimer = m_dblClickTimeout;
    }
    // Releases and other buttons inside the outline are taken too, without an event.
    return true;
}
