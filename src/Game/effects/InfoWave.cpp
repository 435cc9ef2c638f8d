/*
 * Shows a timed ring at a fixed point: Update runs the remaining time down and kills the wave at
 * zero, and Draw derives both radius and colour from that time through WaveRing.
 */
#include "effects/InfoWave.h"

#include "effects/WaveRing.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/TextureManager.h"
#include "world/core/EntityWorld.h"

namespace
{
constexpr int kDrawLayer = 11;
constexpr float kOuterShare = 1.5f;
} // namespace

CInfoWave::CInfoWave(IEntityWorld* world, const vect2f& position, int durationMs, float radius)
    : CEntity(world), m_duration(durationMs), m_remaining(durationMs), m_radius(radius)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    // Culls at one and a half times the given radius, so 10 units become 15.
    SetCullRadius(kOuterShare * radius);
    m_pos = position;
}

void CInfoWave::Update(int dt)
{
    CEntity::Update(dt);
    // The clamp makes the test for exactly zero reliable, however long the step is.
    m_remaining = ClampInt(m_remaining - dt, 0, m_duration);
    if (m_remaining == 0)
        Kill();
}

void CInfoWave::Draw()
{
    // Without its sprite the wave is not drawn, yet it still runs out on time.
    if (!CTextureManager::GetInstance().HasSprite("TremorWave"))
        return;
    const float left = WaveRing::Left(m_remaining, m_duration);
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    WaveRing::Draw(WaveRing::Radius(m_radius, left), WaveRing::Colour(GetColour(), left),
                   GetWorld()->GetInvCameraScale());
    glPopMatrix();
}
