/*
 * A countdown drives the whole look: Update lowers the time left, and GetLeft turns it into a
 * share by which radius, stroke and colour are each blended between a start and an end value.
 * Update stores the radius on the entity, while Draw works out stroke and colour afresh from the
 * same share before drawing the ring.
 */
#include "effects/TargetSign.h"

#include "effects/EffectLook.h"
#include "engine/ConstantManager.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

namespace
{
constexpr int kDrawLayer = 27;
// The ring's soft edge, in screen pixels whatever the zoom.
constexpr float kFeatherPixels = 2.0f;

struct CSignLook
{
    float radiusStart;
    float radiusEnd;
    float strokeStart;
    float strokeEnd;
    CColour start;
    CColour end;
};

// Tuned once per process: a sign shown often is not worth a lookup a frame.
const CSignLook& Look()
{
    static const CSignLook look = []
    {
        const CConstantManager& constants = CConstantManager::GetInstance();
        return CSignLook{constants.GetFloat("FAMRadiusStart", 0.0f),
                         constants.GetFloat("FAMRadiusEnd", 0.0f),
                         constants.GetFloat("FAMStrokeStart", 0.0f),
                         constants.GetFloat("FAMStrokeEnd", 0.0f),
                         EffectLook::Colour("FAMStart"),
                         EffectLook::Colour("FAMEnd")};
    }();
    return look;
}
} // namespace

// m_remaining copies m_total, which works because the class declares m_total first; with the two
// fields swapped it would be read before it is set.
CTargetSign::CTargetSign(IEntityWorld* world, float x, float y)
    : CEntity(world), m_total(CConstantManager::GetInstance().GetInt("FAMDuration", 0)), m_remaining(m_total)
{
    m_pos = vect2f(x, y);
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetRadius(1.0f);
    // Never culled: the ring may grow past any radius it starts with.
    SetCullRadius(0.0f);
    SetDrawLayer(kDrawLayer);
}

float CTargetSign::GetLeft() const
{
    // A duration of 0 or less counts as fully run out, which also avoids dividing by zero.
    return m_total > 0 ? static_cast<float>(m_remaining) / static_cast<float>(m_total) : 0.0f;
}

void CTargetSign::Update(int dt)
{
    m_remaining -= dt;
    if (m_remaining <= 0)
    {
        m_remaining = 0;
        Kill();
    }
    const float f = GetLeft();
    // With 200 of 800 ms left f is 0.25, so the radius is a quarter of the start value plus three
    // quarters of the end value.
    SetRadius(f * Look().radiusStart + (1.0f - f) * Look().radiusEnd);
    CEntity::Update(dt);
}

void CTargetSign::Draw()
{
    const float f = GetLeft();
    const float stroke = f * Look().strokeStart + (1.0f - f) * Look().strokeEnd;
    const CColour colour = Look().start * f + Look().end * (1.0f - f);
    const float pixel = m_world ? m_world->GetInvCameraScale() : 1.0f;
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    DrawSoftRing(GetRadius(), stroke, kFeatherPixels * pixel, colour);
    glPopMatrix();
}
