/*
 * Damages the enemies it touches at each step while a randomly chosen life runs down, then kills
 * itself. It moves nothing and keeps out of the grid, finding its victims through
 * VisitTouchedEnemies.
 */
#include "effects/Fire.h"

#include "effects/TouchedEnemies.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/ShaderProgram.h"

namespace
{
// Hit points per ms of standing in it.
constexpr int kDamagePerMs = 12;
} // namespace

CFire::CFire(IEntityWorld* world, int attackerKey, TeamId team, const vect2f& position)
    : CEntity(world), m_attackerKey(attackerKey)
{
    m_pos = position;
    m_radius = 1.0f;
    SetTeam(team);
    SetFlag(false, EF_IN_GRID);
    // Both values start equal: m_life stays as the upper bound for the clamp, and m_remaining
    // counts down.
    m_life = CRandomGenerator::GetInstance().GetRangeInt(6000, 10000);
    m_remaining = m_life;
}

void CFire::Update(int dt)
{
    VisitTouchedEnemies(*this,
                        [this, dt](CEntity& victim)
                        {
                            // Scaled by the step so the total does not depend on the frame rate:
                            // 16 ms gives 16 * 12 = 192.
                            victim.Damage(dt * kDamagePerMs, DT_BURN, m_attackerKey, vect2f());
                            return true;
                        });
    // Burning comes before the countdown, so the last step still deals its damage.
    m_remaining = ClampInt(m_remaining - dt, 0, m_life);
    if (m_remaining == 0)
        Kill();
}

void CFire::Draw()
{
    CShaderProgram::UseNone();
    // Plain coloured lines need texturing off; it is turned on again below for whatever draws
    // next.
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    DrawCircle(m_radius, false);
    glBegin(GL_LINES);
    glVertex2f(m_radius, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}
