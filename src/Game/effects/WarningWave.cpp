/*
 * The time left drives a single flash: Update counts it down, and Draw turns it into a share p
 * from 0 to 1 that sets both size and brightness.
 */
#include "effects/WarningWave.h"

#include "effects/EffectLook.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDrawLayer = 21;
// The flash's half-width at its end, in units.
constexpr float kReach = 4.0f;
} // namespace

CWarningWave::CWarningWave(IEntityWorld* world, float x, float y) : CEntity(world)
{
    m_pos = vect2f(x, y);
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    SetAnimationByName("tremorWave", true);
    const float v = CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f);
    SetColour(EffectLook::Colour("TremorWaveEffect1") * (1.0f - v) +
              EffectLook::Colour("TremorWaveEffect2") * v);
}

void CWarningWave::Update(int dt)
{
    // Tested before the countdown, so the step that reaches 0 does not kill yet; the next one
    // does.
    if (m_remaining == 0)
        Kill();
    m_remaining = std::max(0, m_remaining - dt);
    CEntity::Update(dt);
}

void CWarningWave::Draw()
{
    const CSprite* sprite = EffectLook::Sprite("TremorWave");
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    // Half-way, at 150 ms, p is 0.5: the quad reaches 2 units and the tint is full. At p 0 and 1
    // the tint is zero.
    const float p = 1.0f - static_cast<float>(m_remaining) / static_cast<float>(m_total);
    (m_colour * (1.0f - 2.0f * std::fabs(0.5f - p))).ApplyGL();
    sprite->DrawQuad(-kReach * p, kReach * p, -kReach * p, kReach * p);
    glPopMatrix();
}
