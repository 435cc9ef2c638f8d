/*
 * Flies a short-lived shot that scorches what it touches. Update lets the base class step first,
 * then visits the touched enemies through Scorch, then adds to the distance flown. That distance
 * drives the lifetime, the fading push and the look in Draw, and it is counted from the launch
 * speed, not from the velocity that hits reduce.
 */
#include "effects/Flame.h"

#include "effects/EffectLook.h"
#include "effects/TouchedEnemies.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/LightMap.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDrawLayer = 18;
constexpr float kCollisionRadius = 0.05f;
constexpr float kOuterRadius = 1.7f;
constexpr float kFlightSeconds = 0.5f;
// The push falls with the square of the distance flown: gone at 20 units.
constexpr float kPushReach = 20.0f;
constexpr float kSlowdownPerHit = 0.85f;
constexpr float kIgniteFactor = 0.6f;
constexpr int kDamage = 1;
const CColour kLightColour(0.1f, 0.1f, 0.1f, 1.0f);
} // namespace

CFlame::CFlame(IEntityWorld* world, int attackerKey, TeamId team, const vect2f& position,
               const vect2f& target, float speed, float push, int pierce)
    : CEntity(world), m_attackerKey(attackerKey), m_speed(speed), m_push(push), m_pierce(pierce)
{
    m_pos = position;
    m_radius = kCollisionRadius;
    SetCullRadius(kOuterRadius);
    SetTeam(team);
    SetDrawLayer(kDrawLayer);
    // A shot that stops at walls, and an effect that area queries never see.
    SetFlag(false, EF_IN_GRID);
    SetFlag(true, EF_WALL_COLLIDE);
    // Aimed at its own muzzle it has no direction: it burns where it stands.
    m_vel = EffectLook::Direction(target - position) * speed;
    const float lightSize = CRandomGenerator::GetInstance().GetRange(2.0f, 4.0f);
    // The light is registered under this flame's handle key. A flame built without a world goes
    // without one.
    if (world)
        world->GetLightMap().AddLight(position, lightSize, GetHandleKey(), 0, kLightColour);
    SetAnimationByName("BWPuff", true);
}

void CFlame::Update(int dt)
{
    CEntity::Update(dt);
    VisitTouchedEnemies(*this, [this](CEntity& victim) { return Scorch(victim); });
    // Hits slow m_vel but not this count, so a slowed flame still lasts half a second and simply
    // covers less ground.
    m_travelled += m_speed * dt / 1000.0f;
    if (m_travelled > kFlightSeconds * m_speed)
        Kill();
}

bool CFlame::Scorch(CEntity& victim)
{
    victim.Ignite(kIgniteFactor, m_attackerKey);
    victim.Damage(kDamage, DT_BURN, m_attackerKey, vect2f());
    // At 10 units the push is 1 - 100 / 400 = 0.75 of its full value. Beyond 20 it would turn
    // negative and pull, hence the floor at zero below.
    const float push = m_push * (1.0f - m_travelled * m_travelled / (kPushReach * kPushReach));
    victim.ApplyImpulse(EffectLook::Direction(m_vel) * std::max(push, 0.0f));
    m_vel *= kSlowdownPerHit;
    // The pierce value is not used up: at 1 or more the flame passes through every victim, losing
    // 15 percent of its velocity at each.
    if (m_pierce >= 1)
        return true;
    Kill();
    return false;
}

void CFlame::OnWallCollision()
{
    Kill();
}

void CFlame::Draw()
{
    if (!m_animation.HasFrames())
        return;
    // Share of the flight done; a speed of zero takes the final look instead of dividing by zero.
    const float f = m_speed > 0.0f ? Clamp(m_travelled / (kFlightSeconds * m_speed), 0.0f, 1.0f) : 1.0f;
    // White-hot, then yellow, then a dying red.
    const float h = 1.2f * f;
    const CColour colour =
        h < 1.0f
            ? LerpColour(EffectLook::Colour("Flame1"), EffectLook::Colour("Flame2"), h)
            : LerpColour(EffectLook::Colour("Flame2"), EffectLook::Colour("Flame3"), (h - 1.0f) / 0.2f);
    const float baseScale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    // Two full turns over the flight, gathering pace because f is squared, on top of the heading.
    glRotatef(720.0f * f * f + EffectLook::Heading(m_vel) * RAD2DEG, 0.0f, 0.0f, 1.0f);
    colour.ApplyGL();
    m_animation.DrawScaled(baseScale * (0.4f + 0.25f * f));
    glPopMatrix();
}
