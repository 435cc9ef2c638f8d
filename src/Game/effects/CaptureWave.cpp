/*
 * Shows a ring that lives on a countdown. Update runs the remaining time down, and the radius and
 * colour are worked out from the share left whenever they are asked for, so drawing changes no
 * state.
 */
#include "effects/CaptureWave.h"

#include "effects/EffectLook.h"
#include "effects/WaveRing.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "world/core/EntityWorld.h"

namespace
{
constexpr int kDrawLayer = 25;
// The ring's band reaches half its radius past it: 1.5 x radius at most.
constexpr float kOuterShare = 1.5f;
} // namespace

CCaptureWave::CCaptureWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius,
                           const std::string& colourName)
    : CEntity(world), m_duration(durationMs), m_remaining(durationMs), m_radius(radius)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    SetCullRadius(kOuterShare * radius);
    m_pos = position;
    SetColour(EffectLook::Colour(colourName));
}

CCaptureWave::CCaptureWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius)
    : CCaptureWave(world, position, durationMs, radius, "CaptureWave")
{
}

void CCaptureWave::Update(int dt)
{
    CEntity::Update(dt);
    // The clamp lets a step longer than the time left end on exactly 0; a wave of duration 0 is
    // killed on its first update.
    m_remaining = ClampInt(m_remaining - dt, 0, m_duration);
    if (m_remaining == 0)
        Kill();
}

float CCaptureWave::GetRingRadius() const
{
    return WaveRing::Radius(m_radius, WaveRing::Left(m_remaining, m_duration));
}

CColour CCaptureWave::GetRingColour() const
{
    // The fade is applied to a result of its own, so the entity's colour stays the full tint.
    return WaveRing::Colour(GetColour(), WaveRing::Left(m_remaining, m_duration));
}

void CCaptureWave::Draw()
{
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    // The wave must have a world by now, since the camera scale is read from it.
    WaveRing::Draw(GetRingRadius(), GetRingColour(), GetWorld()->GetInvCameraScale());
    glPopMatrix();
}
