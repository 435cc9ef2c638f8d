/*
 * Draws a marine's orders as rows of dots on the ground: the path being walked, and a straight leg
 * for each queued order. Draw looks up the art on its first call, derives spacing from the zoom,
 * then hands each leg to a helper; both helpers work from the goal back and place dots through
 * DrawMarker.
 */
#include "world/PathMarkers.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/CommandType.h"

#include <cmath>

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
        DrawQueuedLeg(StyleOf(order.type == CT_ATTACKMOVE), order.point, from, scale);
    }
    if (!route.path.empty())
    {
        std::vector<vect2f> points = route.path;
        // The stored path runs from goal to start, so the marine's own position closes it at the
        // far end.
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
    // Rounding down and then sharing the leg evenly stretches the gaps: length 100 at spacing 30
    // gives 3 markers, at 0, 33.3 and 66.7 from the order's point. A leg shorter than one spacing
    // draws nothing, not even its end marker.
    const int count = static_cast<int>(std::floor(leg.Length() / style.spacing));
    style.colour.ApplyGL();
    for (int k = 0; k < count; ++k)
    {
        const vect2f at = point + leg * (static_cast<float>(k) / static_cast<float>(count));
        DrawMarker(k == 0 ? *style.end : *style.marker, at, -leg, scale);
    }
}

void CPathMarkers::DrawWalkedPath(const Style& style, const std::vector<vect2f>& points, float scale) const
{
    if (style.spacing <= 0.0f || points.size() < 2)
        return;
    style.colour.ApplyGL();
    DrawMarker(*style.end, points[0], points[0] - points[1], scale);
    float travelled = 0.0f; // along the points from the goal
    float next = style.spacing;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const vect2f leg = points[i + 1] - points[i];
        const float length = leg.Length();
        // Repeated points would otherwise divide by zero below.
        if (length <= 0.0f)
            continue;
        const vect2f along = leg * (1.0f / length);
        // The distance to the next marker carries over corners: with spacing 30 and legs of 50 and
        // 40, markers fall at 30 and at 60, which is 10 into the second leg.
        for (; next < travelled + length; next += style.spacing)
            DrawMarker(*style.marker, points[i] + along * (next - travelled), -along, scale);
        travelled += length;
    }
}

void CPathMarkers::DrawMarker(const CSprite& sprite, const vect2f& at, const vect2f& travel, float scale)
{
    glPushMatrix();
    glTranslatef(at.x, at.y, 0.0f);
    glRotatef(std::atan2(travel.y, travel.x) * 180.0f / PI, 0.0f, 0.0f, 1.0f);
    sprite.DrawScaled(scale);
    glPopMatrix();
}
