/*
 * Trails aura particles behind a marine while its speed boost lasts. Each step copies the marine's
 * position, velocity, radius and team, emits what the elapsed time calls for if it moved, then
 * runs the particle system's own step. The step that finds the boost over drops the handle, so
 * emission stops and the effect can kill itself once its particles are gone.
 */
#include "human/InspirationFX.h"

#include "effects/EffectLook.h"
#include "effects/Particle.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "world/core/EntityConstants.h"

#include <algorithm>

namespace
{
constexpr float kRadius = 1.0f;
constexpr int kDrawLayer = 11;
constexpr float kFadeInMs = 200.0f;
constexpr float kFadeOutTailMs = 200.0f;
} // namespace

// The cast drops the fraction: radius 1 gives 10.5, so 10 ms. From 3.5 up the result is 3, so a
// large radius never brings the divisor in Update to zero. The radius must be above zero.
int InspirationEmitPeriod(float radius)
{
    return static_cast<int>(3.0f * std::max(1.0f, 3.5f / radius));
}

CInspirationFX::CInspirationFX(IEntityWorld* world, const vect2f& position)
    : CParticleSystem(world, position, kRadius)
{
    SetDrawLayer(kDrawLayer);
}

CInspirationFX::~CInspirationFX() = default;

CInspirationFX* CInspirationFX::SetOwner(CHuman* marine)
{
    m_owner = EHandle<>(marine);
    if (marine)
        SetTeam(marine->GetTeam());
    return this;
}

CHuman* CInspirationFX::GetOwner() const
{
    CHuman* marine = dynamic_cast<CHuman*>(m_owner.GetPtr());
    return marine && !marine->GetIsDead() ? marine : nullptr;
}

void CInspirationFX::Update(int dt)
{
    bool moved = false;
    if (CHuman* marine = GetOwner())
    {
        // Compared before the position is copied, since afterwards the two would always match.
        moved = marine->GetPos().x != m_pos.x || marine->GetPos().y != m_pos.y;
        m_pos = marine->GetPos();
        m_vel = marine->GetVel();
        m_radius = marine->GetRadius();
        SetTeam(marine->GetTeam());
        if (!marine->GetInspiration().GetIsBoosted())
            m_owner = EHandle<>();
    }

    // Time short of a full period carries over: from zero, 16 ms at a period of 10 count one
    // particle and keep 6.
    m_emitTime += dt;
    const int period = InspirationEmitPeriod(m_radius);
    const int count = m_emitTime / period;
    m_emitTime %= period;
    // A boosted marine standing still leaves no trail.
    if (moved && GetOwner())
        for (int i = 0; i < count; ++i)
            EmitAura();
    CParticleSystem::Update(dt);
}

void CInspirationFX::EmitAura()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float u = random.GetRange(0.0f, 1.0f);
    CParticle particle(EffectLook::Sprite("Aura"));
    particle.position = m_pos;
    particle.angle = random.GetRange(0.0f, 360.0f);
    const float life = random.GetRangeBell(3, 0.0f, 50.0f) + 200.0f;
    // Squaring u leans the weight towards 0.7; it falls to 0.3 at u = 1, so brightness stays
    // between 0.06 and 0.14.
    const float weight = u * u * 0.3f + (1.0f - u * u) * 0.7f;
    const float brightness = 0.2f * weight;
    const float tint = random.GetRange(0.0f, 1.0f) * 0.3f;
    CColour colour = GetTeam() == TEAM_BLUE ? CColour(0.5f * tint, 2.0f * tint, 0.9f, 0.3f)
                                            : CColour(0.9f, 0.2f * tint, 2.0f * tint, 0.3f);
    colour = colour * brightness;
    const CColour clear(0.0f, 0.0f, 0.0f, 0.0f);
    const vect2f still;
    particle.AddKeyframe(still, 0.0f, 1.2f, clear, kFadeInMs, 1.0f);
    particle.AddKeyframe(still, 0.0f, 1.2f, colour, 3.0f * life, 1.0f);
    particle.AddKeyframe(still, 0.0f, 0.96f, clear, kFadeOutTailMs, 1.0f);
    AddParticle(particle);
}

void CInspirationFX::OnParticlesGone()
{
    if (!GetOwner())
        Kill();
}
