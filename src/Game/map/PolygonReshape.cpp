/*
 * Rewrites the outline in m_points: thinning it, cutting corners, moving points along their
 * normals, resampling it, replacing its edges with drawn shapes and cleaning it through Clipper.
 * Steps that read neighbours or normals while producing new points collect them in a separate
 * vector and swap it in at the end. Bounds are then recomputed, because Decimate and Simplify use
 * m_bounds as their scale. The fill triangles and trim strip are not touched, so they must be
 * built again after a reshape.
 */
#include "map/Polygon.h"

#include "engine/Log.h"
#include "engine/RandomGenerator.h"
#include "map/SvgPathData.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>

namespace
{
// Below this squared distance two points are one (2^-23).
constexpr float kPointEpsilon = 1.1920929e-7f;
// Integer coordinates beyond this cannot be handed to Clipper (its limit is
// about 4.6e18); points that would land further out are refused.
constexpr double kClipperLimit = 4.0e18;

// Twice the signed area of the triangle spanned by u and v: (1,0) and (0,1) give 1, and swapped
// they give -1.
float Cross(const vect2f& u, const vect2f& v)
{
    return u.x * v.y - u.y * v.x;
}

// One axis of the integer form: a coordinate divided by the rectangle's
// maximum on that axis. A maximum of 0, or one tiny beside coordinates far
// below it, gives quotients that are no number or beyond Clipper's range;
// ToClipperPath refuses those rather than hand Clipper garbage.
struct ClipperAxis
{
    double maximum = 1.0;

    explicit ClipperAxis(float high) : maximum(high) {}
    bool IsFinite() const { return std::isfinite(maximum); }
    // A coordinate equal to the maximum becomes kClipperScale, and one at half the maximum becomes
    // half of that.
    double ToInteger(float v) const { return CPolygon::kClipperScale * (static_cast<double>(v) / maximum); }
    float FromInteger(ClipperLib::cInt v) const
    {
        return static_cast<float>(static_cast<double>(v) / CPolygon::kClipperScale * maximum);
    }
};

float BoundsArea(const rectf& r)
{
    return r.GetWidth() * r.GetHeight();
}
} // namespace

// Adds up twice the signed area swept from the last kept point k and keeps a point once the
// total's size passes kSimplifyAreaThreshold. Because the sum is signed, a small bump and a
// matching dent can cancel and both be dropped. Point 0 is kept whatever happens, and a tiny
// outline can come out with fewer than three points.
void CPolygon::SimplifyByArea()
{
    const int n = GetPointCount();
    if (n <= 3)
        return;
    std::vector<vect2f> kept{m_points[0]};
    vect2f k = m_points[0];
    float sum = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        sum += Cross(m_points[i] - k, m_points[(i + 1) % n] - k);
        if (std::fabs(sum) > kSimplifyAreaThreshold)
        {
            kept.push_back(m_points[i]);
            k = m_points[i];
            sum = 0.0f;
        }
    }
    m_points = std::move(kept);
    ComputeBounds();
}

void CPolygon::ChamferCorners(float angleLimit, float t)
{
    const float limitCos = std::cos(angleLimit);
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const vect2f prev = GetPrevPoint(i);
        const vect2f next = GetNextPoint(i);
        const vect2f u = m_points[i] - prev;
        const vect2f v = m_points[i] - next;
        const float cosAngle = u.Dot(v) * FastInvSqrt(u.LengthSq()) * FastInvSqrt(v.LengthSq());
        // The cosine falls as the angle grows, so this picks corners no wider than the limit. With
        // a limit of 90 degrees limitCos is 0: a 60 degree corner (0.5) is cut, a 120 degree one
        // (-0.5) stays.
        if (limitCos <= cosAngle)
        {
            const vect2f a = Lerp(prev, m_points[i], t);
            const vect2f b = Lerp(next, m_points[i], t);
            m_points[i] = a;
            InsertPoint(i, b);
            // The outline has grown by one point; stepping over it keeps the corners just made
            // from being cut again.
            ++i;
        }
    }
    ComputeBounds();
}

void CPolygon::Offset(float distance)
{
    const int n = GetPointCount();
    // Vertex normals depend on the neighbouring points, so m_points must stay unchanged until the
    // last normal has been read.
    std::vector<vect2f> moved(m_points.size());
    for (int i = 0; i < n; ++i)
        moved[i] = m_points[i] + GetVertexNormal(i) * distance;
    m_points = std::move(moved);
    ComputeBounds();
}

// Appends point 0 and then points that lie `spacing` apart in a straight line, not measured along
// the outline, each with the normal of its edge. Original corners are generally not sampled, so
// they get cut off. An unusable spacing yields point 0 alone.
void CPolygon::SampleEdges(std::vector<EdgeSample>& out, float spacing) const
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    out.push_back({m_points[0], GetEdgeNormal(0)});
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return;
    const float a2 = spacing * spacing;
    vect2f c = m_points[0];
    for (int i = 0; i < n; ++i)
    {
        const vect2f& start = m_points[i];
        const vect2f p = GetNextPoint(i);
        // While the edge's end lies outside the circle of radius `spacing` around the cursor c,
        // the circle crosses this edge and another sample fits. Otherwise the cursor is carried on
        // to the next edge.
        while ((p - c).LengthSq() > a2)
        {
            const vect2f d = c - start;
            const vect2f u = GetEdgeNormal(i);
            const vect2f e = p - start;
            // h is the cursor's distance from the edge's line and s the position of its foot along
            // the edge. With spacing 5, h 3 and s 2 the root is 4, so the sample lands 6 along the
            // edge, and 3 across by 4 along is again 5 from the cursor.
            const float h = u.Dot(d);
            const float s = u.y * d.x - u.x * d.y;
            // The cursor lies within the spacing of the edge's line, so a2 - h*h
            // is only below zero by rounding.
            const vect2f q = start + (e / e.Length()) * (std::sqrt(std::max(0.0f, a2 - h * h)) + s);
            // A spacing below float resolution at these coordinates makes no
            // progress; stop rather than loop.
            if (q == c || q.GetIsNan())
                break;
            out.push_back({q, u});
            c = q;
        }
    }
}

void CPolygon::ResampleEdges(float spacing)
{
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
    {
        CLog::GetInstance().Printf("CPolygon::ResampleEdges: spacing %g is not positive; the outline stays",
                                   static_cast<double>(spacing));
        return;
    }
    std::vector<EdgeSample> samples;
    SampleEdges(samples, spacing);
    // Two points enclose nothing, so a spacing too large for the outline leaves it as it was.
    if (samples.size() < 3)
        return;
    m_points.clear();
    for (const EdgeSample& s : samples)
        m_points.push_back(s.position);
    ComputeBounds();
}

// Returns `count` values around `base`. One random offset is added to a whole range, then its
// halves get their own at half the strength, down to single values, so close entries tend to be
// alike. The strengths amplitude/2, amplitude/4 and so on add up to less than `amplitude`: with 4
// values and amplitude 8 the offsets reach at most 4 + 2 = 6. A count of zero or less gives an
// empty vector.
std::vector<float> MakeMidpointNoise(int count, float base, float amplitude)
{
    struct Range
    {
        int begin;
        int end;
        float amplitude;
    };
    const int n = std::max(count, 0);
    std::vector<float> values(n, base);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    std::vector<Range> stack{{0, n / 2, amplitude / 2.0f}, {n / 2, n, amplitude / 2.0f}};
    while (!stack.empty())
    {
        const Range r = stack.back();
        stack.pop_back();
        const float offset = random.GetRange(-r.amplitude, r.amplitude);
        for (int k = r.begin; k < r.end; ++k)
            values[k] += offset;
        if (r.end - r.begin > 1)
        {
            const int m = (r.begin + r.end) / 2;
            stack.push_back({r.begin, m, r.amplitude / 2.0f});
            stack.push_back({m, r.end, r.amplitude / 2.0f});
        }
    }
    return values;
}

// Places points as SampleEdges does, but takes a new spacing from a noise table after each one,
// chosen by how far round the outline the point lies.
void CPolygon::ResampleWithNoise(float baseSpacing, float amplitude)
{
    // Noise values stay within `amplitude` of the base, so a base above it keeps every spacing
    // positive.
    if (!(baseSpacing > amplitude) || !(amplitude >= 0.0f) || !std::isfinite(baseSpacing))
    {
        CLog::GetInstance().Printf("CPolygon::ResampleWithNoise: spacing %g must exceed amplitude %g >= 0",
                                   static_cast<double>(baseSpacing), static_cast<double>(amplitude));
        return;
    }
    const int n = GetPointCount();
    const float perimeter = GetPerimeter();
    if (n < 2 || !(perimeter > 0.0f) || !std::isfinite(perimeter))
        return;
    // Twice as many values as the smallest spacing would need: a perimeter of 100 with spacing 5
    // and amplitude 1 gives 100 / 4 * 2 = 50.
    const float countF = perimeter / (baseSpacing - amplitude) * 2.0f;
    // Too short to take a single noise value: there is no spacing to use.
    if (!(countF >= 1.0f))
        return;
    // The cap keeps the conversion to int in range and count - 1 exact as a float.
    const int count = static_cast<int>(std::min(countF, static_cast<float>(1 << 24)));
    const std::vector<float> noise = MakeMidpointNoise(count, baseSpacing, amplitude);

    std::vector<vect2f> out{m_points[0]};
    vect2f last = m_points[0];
    float spacing = baseSpacing;
    float covered = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const vect2f& start = m_points[i];
        const vect2f next = GetNextPoint(i);
        const float length = (next - start).Length();
        if (spacing * spacing < (next - last).LengthSq())
        {
            float placedWith;
            do
            {
                const vect2f d = last - start;
                const vect2f u = GetEdgeNormal(i);
                const float h = u.Dot(d);
                const float t0 = u.y * d.x - u.x * d.y;
                const vect2f e = next - start;
                // The spacing may have shrunk since `last` was placed, so h can exceed it. The
                // absolute value keeps the root a number; the point is then no longer exactly one
                // spacing away.
                const float root = std::sqrt(std::fabs(spacing * spacing - h * h));
                const vect2f q = start + (e / length) * (root + t0);
                if (q == last || q.GetIsNan())
                    break;
                out.push_back(q);
                last = q;
                placedWith = spacing;
                // `covered` is the length of the finished edges and t0 + root the position on this
                // one. Clamping the share keeps the index within the table: with 50 values, half
                // way round gives 24.5 and so entry 24.
                const float f = Clamp((covered + t0 + root) / perimeter, 0.0f, 1.0f);
                spacing = noise[static_cast<int>(static_cast<float>(count - 1) * f)];
            } while (placedWith * placedWith < (next - last).LengthSq());
        }
        covered += length;
    }
    if (out.size() < 3)
        return;
    m_points = std::move(out);
    ComputeBounds();
}

void CPolygon::Displace(float base, float amplitude)
{
    const int n = GetPointCount();
    // One value per point. Points on either side of n / 2 share no offset, nor do the last and the
    // first, so the largest jumps can occur there.
    const std::vector<float> noise = MakeMidpointNoise(n, base, amplitude);
    std::vector<vect2f> moved(m_points.size());
    for (int i = 0; i < n; ++i)
        moved[i] = m_points[i] + GetVertexNormal(i) * noise[i];
    m_points = std::move(moved);
    ComputeBounds();
}

bool CPolygon::ApplyFractalEdges(const std::string& path)
{
    const std::vector<CPolygon> shapes = LoadPolygonsFromSVG(path);
    // The empty list still goes to the overload, which leaves the outline alone and returns false.
    if (shapes.empty())
        CLog::GetInstance().Printf("CPolygon::ApplyFractalEdges: %s holds no edge shapes", path.c_str());
    return ApplyFractalEdges(shapes);
}

bool CPolygon::ApplyFractalEdges(const std::vector<CPolygon>& shapes)
{
    std::vector<CPolygon> unitShapes;
    for (const CPolygon& shape : shapes)
    {
        CPolygon unit(shape);
        unit.Scale(1.0f, -1.0f); // drawn with y pointing down
        if (unit.NormalizeToUnitEdge())
            unitShapes.push_back(std::move(unit));
    }
    if (unitShapes.empty())
    {
        CLog::GetInstance().Write(
            "CPolygon::ApplyFractalEdges: no usable edge shape; the outline stays as it is");
        return false;
    }

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const int n = GetPointCount();
    std::vector<vect2f> out;
    for (int i = 0; i < n; ++i)
    {
        const vect2f a = m_points[i];
        const vect2f delta = GetNextPoint(i) - a;
        const float length = delta.Length();
        const vect2f dir = delta * FastInvSqrt(delta.LengthSq());
        const vect2f nrm(-dir.y, dir.x);
        const int k = random.GetRangeInt(0, static_cast<int>(unitShapes.size()) - 1);
        for (const vect2f& s : unitShapes[k].GetPoints())
        {
            // Shape x runs along the edge and y across it, both scaled by its length: (0.5, 0.1)
            // on an edge of length 10 lands 5 along and 1 to the side of nrm.
            const vect2f q = a + (dir * s.x + nrm * s.y) * length;
            // Where one shape ends at the corner the next one starts from, the repeated point is
            // dropped.
            if (!out.empty() && (out.back() - q).LengthSq() <= kPointEpsilon)
                continue;
            out.push_back(q);
        }
    }
    m_points = std::move(out);
    // Simplify scales by m_bounds, which still describes the old outline here. Should it fail, the
    // unsimplified outline stays and the result is still true.
    ComputeBounds();
    Simplify();
    ComputeBounds();
    return true;
}

// Keeps a point only if it lies further from the last kept one than `tolerance`, taken as a share
// of the bounds on either axis. With bounds of 200 by 50 and tolerance 0.1, that means more than
// 20 in x or more than 5 in y.
void CPolygon::Decimate(float tolerance)
{
    const int n = GetPointCount();
    if (n == 0)
        return;
    if (!(tolerance >= 0.0f))
    {
        // A NaN tolerance would keep only the first point.
        CLog::GetInstance().Printf("CPolygon::Decimate: tolerance %g is not a distance; the outline stays",
                                   static_cast<double>(tolerance));
        return;
    }
    const float w = m_bounds.GetWidth();
    const float h = std::fabs(m_bounds.GetHeight());
    // An axis without extent has no offsets along it either.
    auto measure = [w, h](const vect2f& d)
    {
        const float fx = w > 0.0f ? std::fabs(d.x) / w : 0.0f;
        const float fy = h > 0.0f ? std::fabs(d.y) / h : 0.0f;
        return std::max(fx, fy);
    };
    std::vector<vect2f> kept{m_points[0]};
    for (int i = 0; i < n; ++i)
    {
        const vect2f q = GetNextPoint(i);
        if (measure(q - kept.back()) > tolerance)
            kept.push_back(q);
    }
    // The loop above ends on point 0 again, so a copy of it or points close to it may sit at the
    // end. The size check protects the first entry.
    while (kept.size() > 1 && measure(kept.back() - m_points[0]) <= tolerance)
        kept.pop_back();
    m_points = std::move(kept);
    ComputeBounds();
}

void CPolygon::MergeClosePoints()
{
    for (int i = 0; i < GetPointCount(); ++i)
    {
        // Repeated because the midpoint may itself lie close to the following point. A lone point
        // is its own neighbour, hence the minimum of two.
        while (GetPointCount() >= 2 && (GetNextPoint(i) - m_points[i]).LengthSq() < kPointEpsilon)
        {
            const int n = GetPointCount();
            const int j = (i + 1) % n;
            m_points[i] = (m_points[i] + m_points[j]) * 0.5f;
            m_points.erase(m_points.begin() + j);
            ComputeBounds();
            // Removing point 0 shifts the merged point down by one.
            if (j < i)
                --i;
        }
    }
}

bool CPolygon::ToClipperPath(std::vector<ClipperLib::IntPoint>& path, const rectf& r) const
{
    path.clear();
    const ClipperAxis ax(r.maxX);
    const ClipperAxis ay(r.maxY);
    if (!ax.IsFinite() || !ay.IsFinite())
    {
        CLog::GetInstance().Write("CPolygon::ToClipperPath: reference rectangle is not finite");
        return false;
    }
    path.reserve(m_points.size());
    for (const vect2f& p : m_points)
    {
        const double x = ax.ToInteger(p.x);
        const double y = ay.ToInteger(p.y);
        // Negated comparisons also catch NaN, and the test must precede the casts, since
        // converting a double outside the integer's range is undefined.
        if (!(std::fabs(x) < kClipperLimit) || !(std::fabs(y) < kClipperLimit))
        {
            CLog::GetInstance().Printf("CPolygon::ToClipperPath: point (%g, %g) over the reference "
                                       "rectangle's maximum is no number within Clipper's range",
                                       static_cast<double>(p.x), static_cast<double>(p.y));
            path.clear();
            return false;
        }
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    return true;
}

// `r` must be the rectangle the path was made with, or the points come back at another scale.
void CPolygon::SetFromClipperPath(const std::vector<ClipperLib::IntPoint>& path, const rectf& r)
{
    m_points.clear();
    ComputeBounds();
    const ClipperAxis ax(r.maxX);
    const ClipperAxis ay(r.maxY);
    for (const ClipperLib::IntPoint& p : path)
        AddPoint(vect2f(ax.FromInteger(p.X), ay.FromInteger(p.Y)));
}

// Splits a self-crossing outline by the even-odd rule and keeps the piece with the largest
// bounding box, the first one on a tie. On false the outline is unchanged; if Clipper returns no
// pieces it ends up empty and the result is true.
bool CPolygon::Simplify()
{
    // A copy, because the ComputeBounds call on the emptied outline below replaces m_bounds while
    // the pieces still need the old scale.
    const rectf r = m_bounds;
    const bool clockwise = IsClockwise();
    ClipperLib::Path in;
    if (!ToClipperPath(in, r))
    {
        CLog::GetInstance().Write("CPolygon::Simplify: outline left as it is");
        return false;
    }
    ClipperLib::Paths out;
    try
    {
        ClipperLib::SimplifyPolygon(in, out, ClipperLib::pftEvenOdd);
    }
    catch (const ClipperLib::clipperException& e)
    {
        CLog::GetInstance().Printf("CPolygon::Simplify: Clipper refused the outline (%s)", e.what());
        return false;
    }
    m_points.clear();
    ComputeBounds();
    for (const ClipperLib::Path& piece : out)
    {
        CPolygon candidate;
        candidate.SetFromClipperPath(piece, r);
        if (m_points.empty() || BoundsArea(candidate.m_bounds) > BoundsArea(m_bounds))
            AssignShape(candidate);
    }
    // Clipper's pieces need not wind the way the input did, and BuildFillTriangles treats the two
    // directions differently.
    if (!m_points.empty() && IsClockwise() != clockwise)
        Reverse();
    return true;
}
