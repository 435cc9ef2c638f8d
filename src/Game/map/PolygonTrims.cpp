#include "map/Polygon.h"

#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/MapTriangle.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Triangle = std::array<vect2f, 3>;

// Rounded corners of the mask band get one arc point per this share of a
// full turn (18 degrees) or fewer, and never fewer than two.
constexpr float kMaskArcPointsPerTurn = 20.0f;
constexpr float kTrimExtendShare = 0.1f;
constexpr float kSparseScaleDefault = 1.0f / 15.0f;

float Cross(const vect2f& u, const vect2f& v)
{
    return u.x * v.y - v.x * u.y;
}

// A copy normalised the fast way (zero stays zero).
vect2f Normalised(vect2f v)
{
    return v.Normalize();
}

// Sample points along the closed outline, as the overlapped and sparse trims
// lay their pieces: the first `step` past point 0 along the edges, each next
// one as far on as `visit` (given the sample) answers, the rest of a step
// carried round corners. Returns what is left of the step on reaching point 0
// again, or NaN when `visit` answered a step that does not advance (the walk
// ends there rather than never leaving its edge).
template <typename Visit> float WalkOutline(const CPolygon& polygon, float step, Visit visit)
{
    const int n = polygon.GetPointCount();
    for (int i = 0; i < n; ++i)
    {
        const vect2f start = polygon.GetPoint(i);
        const vect2f d = polygon.GetNextPoint(i) - start;
        const float length = d.Length();
        const vect2f u = Normalised(d);
        float t = 0.0f;
        if (length >= step)
        {
            do
            {
                t += step;
                step = visit(start + u * t);
                if (!(step > 0.0f) || !std::isfinite(step))
                    return std::nanf("");
            } while (t + step <= length);
        }
        step -= length - t;
    }
    return step;
}

// No other point of the outline may lie in (or on the edge of) an ear.
bool IsEar(const std::vector<vect2f>& points, const vect2f& a, const vect2f& b, const vect2f& c)
{
    for (const vect2f& q : points)
    {
        if (q == a || q == b || q == c)
            continue;
        if (MapTriangle::ContainsPoint(a, b, c, q))
            return false;
    }
    return true;
}
} // namespace

void CPolygon::BuildFillTriangles()
{
    m_fillTriangles.clear();
    std::vector<vect2f> w = m_points;
    std::vector<Triangle> triangles;

    // Ear clipping that only takes corners turning clockwise: a clockwise
    // wall is clipped away completely, while the counter-clockwise floor
    // outline only loses its pockets (which lie outside the floor) and keeps
    // the rest for the band below.
    int counter = 2 * static_cast<int>(w.size());
    int i = 0;
    bool clippedAway = false;
    while (counter != 0)
    {
        const int n = static_cast<int>(w.size());
        if (n < 3)
        {
            clippedAway = true;
            break;
        }
        const vect2f& a = w[(i + n - 1) % n];
        const vect2f& b = w[i];
        const vect2f& c = w[(i + 1) % n];
        if (Cross(b - a, c - a) < 0.0f && IsEar(w, a, b, c))
        {
            triangles.push_back({a, b, c});
            w.erase(w.begin() + i);
            counter = 2 * static_cast<int>(w.size());
        }
        ++i;
        if (i >= static_cast<int>(w.size()))
            i = 0;
        --counter;
    }

    if (!clippedAway && !IsClockwise())
    {
        // The rock beyond the floor outline: a band outside every edge that
        // is left, mitred by the vertex normals.
        CPolygon rest;
        rest.m_points = w;
        const int k = static_cast<int>(w.size());
        for (int j = 0; j < k; ++j)
        {
            const int next = (j + 1) % k;
            const vect2f ni = rest.GetVertexNormal(j) * kFillBandWidth;
            const vect2f nj = rest.GetVertexNormal(next) * kFillBandWidth;
            triangles.push_back({w[j], w[next] - nj, w[j] - ni});
            triangles.push_back({w[j], w[next], w[next] - nj});
        }
    }

    // A texture without width (the empty one of a skin without a fill) has
    // nothing to repeat: its coordinates stay zero instead of dividing by zero.
    const float texels = m_texture ? static_cast<float>(m_texture->GetWidth()) : 0.0f;
    const float unitsPerRepeat = texels / kTexelsPerUnit;
    m_fillTriangles.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
    {
        for (const vect2f& p : t)
        {
            const vect2f uv = unitsPerRepeat > 0.0f ? p / unitsPerRepeat : vect2f(0.0f, 0.0f);
            m_fillTriangles.emplace_back(p, uv, 1.0f);
        }
    }
}

void CPolygon::AddTrimQuad(const CSprite* sprite, const vect2f& start, const vect2f& end, const vect2f& above,
                           const vect2f& below, const vect2f& extend)
{
    // The list is drawn as one triangle strip: each piece goes in strip order
    // (lower start, upper start, lower end, upper end), and consecutive pieces
    // are joined by repeating the last vertex of one and the first of the next,
    // so the joining triangles have no area. Without that the strip would draw
    // every piece with a notch and bridge the gaps between pieces.
    const PolyVertex corners[4] = {
        PolyVertex(start - below - extend, sprite->GetTexCoord(0.0f, 1.0f)),
        PolyVertex(start + above - extend, sprite->GetTexCoord(0.0f, 0.0f)),
        PolyVertex(end - below + extend, sprite->GetTexCoord(1.0f, 1.0f)),
        PolyVertex(end + above + extend, sprite->GetTexCoord(1.0f, 0.0f)),
    };
    if (!m_trimStrip.empty())
    {
        const PolyVertex last = m_trimStrip.back();
        m_trimStrip.push_back(last);
        m_trimStrip.push_back(corners[0]);
    }
    m_trimStrip.insert(m_trimStrip.end(), corners, corners + 4);
}

void CPolygon::AddCentredTrimQuad(const CSprite* sprite, const vect2f& p, const vect2f& q, float size)
{
    const vect2f h = Normalised(q - p) * (size / 2.0f);
    const vect2f k(-h.y, h.x);
    const vect2f middle = (p + q) / 2.0f;
    AddTrimQuad(sprite, middle - h, middle + h, k, k, vect2f(0.0f, 0.0f));
}

void CPolygon::BuildEdgeTrims(float offset, float pieceLength)
{
    m_trimStrip.clear();
    if (!m_trimGroup || m_trimGroup->GetCount() == 0)
        return;
    if (!(pieceLength > 0.0f) || !std::isfinite(pieceLength))
    {
        CLog::GetInstance().Printf("CPolygon::BuildEdgeTrims: piece length %g is not positive; no trims",
                                   static_cast<double>(pieceLength));
        return;
    }
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i)
    {
        const vect2f a0 = m_points[i];
        const vect2f d = GetNextPoint(i) - a0;
        const float length = d.Length();
        if (!std::isfinite(length))
            continue;
        const int pieces = static_cast<int>(std::ceil(length / pieceLength));
        if (pieces <= 0)
            continue; // a zero-length edge has nothing to dress
        const float piece = length / static_cast<float>(pieces);
        const vect2f step = d / static_cast<float>(pieces);
        for (int j = 0; j < pieces; ++j)
        {
            const CSprite* sprite = m_trimGroup->GetRandomSprite();
            const vect2f a = a0 + step * static_cast<float>(j);
            const vect2f b = a0 + step * static_cast<float>(j + 1);
            const vect2f along = b - a;
            const vect2f extend = Normalised(along) * (piece * kTrimExtendShare);
            const vect2f across(-along.y, along.x);
            AddTrimQuad(sprite, a, b, across * offset, across * (1.0f - offset), extend);
        }
    }
}

void CPolygon::BuildOverlappedTrims()
{
    m_trimStrip.clear();
    const int n = GetPointCount();
    const float perimeter = GetPerimeter();
    if (n == 0 || !(perimeter > 0.0f) || !std::isfinite(perimeter))
    {
        if (n > 0)
            CLog::GetInstance().Printf("CPolygon::BuildOverlappedTrims: an outline of %d points has no "
                                       "length; no trims",
                                       n);
        return;
    }
    CSpriteGroup* group = m_trimGroup ? m_trimGroup : CSpriteGroup::GetDummy();
    const float count = std::ceil(perimeter / kOverlappedTrimSpacing);
    const float spacing = perimeter / count;
    vect2f prev = m_points[0];
    const float rest = WalkOutline(*this, spacing,
                                   [&](const vect2f& p)
                                   {
                                       AddCentredTrimQuad(group->GetRandomSprite(), prev, p, kTrimPieceSize);
                                       prev = p;
                                       return spacing;
                                   });
    if (spacing / 2.0f > rest)
        AddCentredTrimQuad(group->GetRandomSprite(), prev, m_points[0], kTrimPieceSize);
}

void CPolygon::BuildSparseTrims()
{
    m_trimStrip.clear();
    if (!m_trimGroup || m_trimGroup->GetCount() == 0 || m_points.empty())
        return;
    const CConstantManager& constants = CConstantManager::GetInstance();
    const float scale = constants.GetFloat("BaseSpriteScale", kSparseScaleDefault);
    const float minPadding = constants.GetFloat("SparseTrimMinPadding", 0.0f);
    const float maxPadding = constants.GetFloat("SparseTrimMaxPadding", 0.0f);
    int spread = constants.GetInt("SparseTrimPaddingSpread", 1);
    if (spread < 0)
    {
        CLog::GetInstance().Printf("CPolygon::BuildSparseTrims: \"SparseTrimPaddingSpread\" %d is negative; "
                                   "no padding is drawn",
                                   spread);
        spread = 0;
    }
    CRandomGenerator& random = CRandomGenerator::GetInstance();

    // Every advance along the outline must be positive, or the walk below
    // would never leave its edge: sprites without width or paddings that
    // cancel the sprite sizes end the strip where they occur.
    auto stalls = [](float step)
    {
        if (step > 0.0f && std::isfinite(step))
            return false;
        CLog::GetInstance().Printf("CPolygon::BuildSparseTrims: a step of %g between pieces does not "
                                   "advance; the trims end here (zero-width sprites or negative padding?)",
                                   static_cast<double>(step));
        return true;
    };

    vect2f prev = m_points[0];
    const CSprite* sprite = m_trimGroup->GetRandomSprite();
    float size = sprite->GetWidth() * scale;
    if (stalls(size))
        return;
    const float rest = WalkOutline(*this, size,
                                   [&](const vect2f& p)
                                   {
                                       AddCentredTrimQuad(sprite, prev, p, size);
                                       prev = p;
                                       const CSprite* next = m_trimGroup->GetRandomSprite();
                                       const float nextSize = next->GetWidth() * scale;
                                       const float gap = random.GetRangeBell(static_cast<unsigned>(spread),
                                                                             minPadding, maxPadding);
                                       const float step = gap + (size + nextSize) / 2.0f;
                                       sprite = next;
                                       size = nextSize;
                                       stalls(step);
                                       return step;
                                   });
    if (size / 2.0f > rest)
        AddCentredTrimQuad(sprite, prev, m_points[0], size);
}

void CPolygon::BuildMaskBand()
{
    m_trimStrip.clear();
    const int n = GetPointCount();
    if (n == 0)
        return;
    if (n < 3)
    {
        // One or two points have no corners to measure: there is no band.
        CLog::GetInstance().Printf("CPolygon::BuildMaskBand: a mask of %d points gets no band", n);
        return;
    }
    const float width = kMaskBandWidth;
    float length = 0.0f;
    auto push = [this, width, &length](const vect2f& inner, const vect2f& outer)
    {
        const float u = length / width;
        m_trimStrip.emplace_back(inner, vect2f(u, 1.0f), 1.0f);
        m_trimStrip.emplace_back(outer, vect2f(u, 0.0f), 0.0f);
    };
    // The mitre of a reflex corner: where the two offset lines meet, and how
    // far along each edge the band's inner side turns.
    struct Mitre
    {
        vect2f outer;
        float along = 0.0f;
        bool valid = false;
    };
    auto mitre = [this, width](int i, float angle)
    {
        Mitre m;
        const float half = std::sin(angle / 2.0f);
        const float reach = width / half;
        if (!(half > 0.0f) || !std::isfinite(reach))
            return m; // a needle corner has no meeting point
        m.outer = m_points[i] + GetVertexNormal(i) * reach;
        m.along = std::sqrt(std::max(0.0f, reach * reach - width * width));
        m.valid = true;
        return m;
    };
    auto cornerAngle = [](const vect2f& e1, const vect2f& e2)
    {
        const float lengths = e1.Length() * e2.Length();
        const float c = lengths > 0.0f ? e1.Dot(e2) / lengths : 1.0f;
        return std::acos(Clamp(c, -1.0f, 1.0f));
    };

    for (int i = 0; i < n; ++i)
    {
        const vect2f p = m_points[i];
        const vect2f e1 = GetPrevPoint(i) - p;
        const vect2f e2 = GetNextPoint(i) - p;
        const float angle = cornerAngle(e1, e2);
        if (TurnsClockwise(i))
        {
            const float turn = PI - angle;
            const int steps = std::max(2, static_cast<int>(std::ceil(turn / TWO_PI * kMaskArcPointsPerTurn)));
            const float arc = turn * width / static_cast<float>(steps - 1);
            for (int j = 0; j < steps; ++j)
            {
                const float theta = -turn * static_cast<float>(j) / static_cast<float>(steps - 1);
                vect2f d = GetInEdgeNormal(i);
                d.Rotate(theta);
                if (j > 0)
                    length += arc;
                else if (i > 0)
                    length += (p - GetPrevPoint(i)).Length();
                push(p, p + d * width);
            }
        }
        else
        {
            const Mitre m = mitre(i, angle);
            if (!m.valid)
                continue;
            length += e1.Length() - m.along;
            push(p + Normalised(e1) * m.along, m.outer);
            length += m.along;
            push(p, m.outer);
            length += m.along;
            push(p + Normalised(e2) * m.along, m.outer);
            length -= m.along;
        }
    }

    // Back to point 0, closing the strip.
    const vect2f p0 = m_points[0];
    const float closing = (p0 - m_points[n - 1]).Length();
    if (TurnsClockwise(0))
    {
        length += closing;
        push(p0, p0 + GetInEdgeNormal(0) * width);
    }
    else
    {
        const vect2f e1 = m_points[n - 1] - p0;
        const Mitre m = mitre(0, cornerAngle(e1, m_points[1] - p0));
        if (!m.valid)
            return;
        length += closing - m.along;
        push(p0 + Normalised(e1) * m.along, m.outer);
    }
}
