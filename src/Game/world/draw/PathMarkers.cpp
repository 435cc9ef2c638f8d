#include "world/draw/PathMarkers.h"

#include "engine/ColourManager.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/Commandable.h"

#include <cmath>

namespace
{
vect2f UnitOr(const vect2f& v, const vect2f& fallback)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : fallback;
}

// One marker's corners, turned to face travel (a unit vector) about the point,
// for a caller inside glBegin(GL_QUADS) with the sprite's texture bound: a
// route has hundreds of markers, too many for a matrix push each.
void EmitMarker(const CSprite& sprite, const vect2f& at, const vect2f& travel, float scale)
{
    const rectf e = sprite.GetExtents();
    const vect2f across = travel * scale;
    const vect2f up(-across.y, across.x);
    auto corner = [&](float x, float y) { return at + across * x + up * y; };
    sprite.EmitQuad(corner(e.minX, e.minY), corner(e.minX, e.maxY), corner(e.maxX, e.maxY),
                    corner(e.maxX, e.minY));
}
} // namespace

void CPathMarkers::LookUp()
{
    if (m_lookedUp)
        return;
    m_lookedUp = true;
    const CTextureManager& textures = CTextureManager::GetInstance();
    const CColourManager& colours = CColourManager::GetInstance();
    m_normal.marker = textures.GetSprite("PathDot");
    m_normal.end = textures.GetSprite("PathEndDot");
    m_normal.colour = colours.GetColour("NormalPath");
    m_assault.marker = textures.GetSprite("PathTriDot");
    m_assault.end = textures.GetSprite("PathEndTriDot");
    m_assault.colour = colours.GetColour("AssaultPath");
}

void CPathMarkers::Draw(const MarineRoute& route, float cameraScale)
{
    if (cameraScale <= 0.0f)
        return;
    LookUp();
    // Two marker widths apart on screen, whatever the zoom.
    for (Style* style : {&m_normal, &m_assault})
        style->spacing = 2.0f * style->marker->GetWidth() / cameraScale;
    const float scale = 1.0f / cameraScale;

    // The queue from its far end back: each order's leg reaches back to the
    // order before it, the first to where the present walk ends.
    const vect2f start = route.path.empty() ? route.position : route.path.front();
    for (size_t i = route.queued.size(); i-- > 0;)
    {
        const MarineRoute::QueuedOrder& order = route.queued[i];
        const vect2f& from = i > 0 ? route.queued[i - 1].point : start;
        DrawQueuedLeg(StyleOf(order.type == ICommandable::CT_ATTACKMOVE), order.point, from, scale);
    }
    if (!route.path.empty())
    {
        std::vector<vect2f> points = route.path;
        points.push_back(route.position);
        DrawWalkedPath(StyleOf(route.assault), points, scale);
    }
}

void CPathMarkers::DrawQueuedLeg(const Style& style, const vect2f& point, const vect2f& from,
                                 float scale) const
{
    // Without the art there is no spacing, and no end to the markers.
    if (style.spacing <= 0.0f)
        return;
    const vect2f leg = from - point;
    const int count = static_cast<int>(std::floor(leg.Length() / style.spacing));
    if (count == 0)
        return;
    const vect2f travel = UnitOr(-leg, vect2f(1.0f, 0.0f));
    style.colour.ApplyGL();
    DrawMarker(*style.end, point, travel, scale);
    style.marker->BindTexture();
    glBegin(GL_QUADS);
    for (int k = 1; k < count; ++k)
        EmitMarker(*style.marker, point + leg * (static_cast<float>(k) / static_cast<float>(count)), travel,
                   scale);
    glEnd();
}

void CPathMarkers::DrawWalkedPath(const Style& style, const std::vector<vect2f>& points, float scale) const
{
    if (style.spacing <= 0.0f || points.size() < 2)
        return;
    style.colour.ApplyGL();
    DrawMarker(*style.end, points[0], UnitOr(points[0] - points[1], vect2f(1.0f, 0.0f)), scale);
    style.marker->BindTexture();
    glBegin(GL_QUADS);
    float travelled = 0.0f; // along the points from the goal
    float next = style.spacing;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const vect2f leg = points[i + 1] - points[i];
        const float length = leg.Length();
        if (length <= 0.0f)
            continue;
        const vect2f along = leg * (1.0f / length);
        for (; next < travelled + length; next += style.spacing)
            EmitMarker(*style.marker, points[i] + along * (next - travelled), -along, scale);
        travelled += length;
    }
    glEnd();
}

// travel is a unit vector.
void CPathMarkers::DrawMarker(const CSprite& sprite, const vect2f& at, const vect2f& travel, float scale)
{
    sprite.BindTexture();
    glBegin(GL_QUADS);
    EmitMarker(sprite, at, travel, scale);
    glEnd();
}
