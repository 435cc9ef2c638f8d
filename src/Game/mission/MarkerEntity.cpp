/*
 * Keeps a marker's radius and draws it as a soft ring. The radius comes from the constructor, may
 * be replaced by LoadFromXML and is then scaled by PostLoad, so the load has to come before the
 * scaling. Draw turns pixel widths into world units on each call.
 */
#include "mission/MarkerEntity.h"

#include "render/GLDraw.h"
#include "world/core/EntityWorld.h"

#include "render/GL.h"
#include <tinyxml.h>

#include <cstdlib>

namespace
{
constexpr int kMarkerLayer = 28;
// The ring's band and feathering in screen pixels, whatever the zoom.
constexpr float kBandPixels = 3.0f;
constexpr float kFeatherPixels = 2.0f;
} // namespace

CMarkerEntity::CMarkerEntity(IEntityWorld* world, const vect2f& position, float radius) : CEntity(world)
{
    m_pos = position;
    m_radius = radius;
    m_ringRadius = radius + 1.0f;
    m_drawLayer = kMarkerLayer;
    m_deathNoticeKind = DNK_OTHER;
    m_colour = GetRestColour();
}

void CMarkerEntity::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (!element)
        return;
    // A missing or empty "radius" keeps the constructor's value; text that is no number reads as
    // 0.
    if (const TiXmlElement* radius = element->FirstChildElement("radius"))
        if (const char* text = radius->GetText())
            m_radius = static_cast<float>(std::atof(text));
}

void CMarkerEntity::PostLoad(float scale)
{
    m_radius *= scale;
    // Taken after the scaling, so that culling matches the ring's final size.
    m_cullRadius = m_radius;
}

void CMarkerEntity::Update(int dt)
{
    if (m_invisible || m_dead)
        return;
    m_ringRadius = m_radius + 1.0f;
    CEntity::Update(dt);
}

void CMarkerEntity::Draw()
{
    if (m_invisible || m_dead)
        return;
    // World units per screen pixel. At 0.5 the band is 1.5 units wide and starts 0.75 inside the
    // radius.
    const float pixel = m_world->GetInvCameraScale();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The band is centred on the marker's radius.
    DrawSoftRing(m_radius - kBandPixels / 2.0f * pixel, kBandPixels * pixel, kFeatherPixels * pixel,
                 m_colour);
    glPopMatrix();
}
