/*
 * Draws an aura round an inspired marine. While the owner lives and stays inspired, Update copies
 * its place, radius and team, then emits converging and glowing particles at a rate set by the
 * radius, plus flares while that timer runs. Particle positions are relative to the marine, and
 * Draw shifts them into the world. Without an owner emission stops, and the effect is killed once
 * its particles are gone.
 */
#include "human/SuperInspirationFX.h"

#include "effects/EffectLook.h"
#include "effects/Particle.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "human/InspirationFX.h"
#include "render/GL.h"
#include "world/core/EntityConstants.h"

namespace
{
constexpr float kRadius = 1.0f;
constexpr int kDrawLayer = 11;
// Converging particles start up to this far beyond the marine's edge.
constexpr float kConvergeSpread = 4.0f;
constexpr float kGlowMargin = 0.3f;
constexpr float kFlareBrightness = 0.15f;

// Falls from 0.7 at u = 0 through 0.6 at 0.5 to 0.3 at u = 1, so particles that start further out
// are fainter.
float Weight(float u)
{
    return u * u * 0.3f + (1.0f - u * u) * 0.7f;
}
} // namespace

CSuperInspirationFX::CSuperInspirationFX(IEntityWorld* world, const vect2f& position)
    : CParticleSystem(world, position, kRadius)
{
    SetDrawLayer(kDrawLayer);
}

CSuperInspirationFX::~CSuperInspirationFX() = default;

CSuperInspirationFX* CSuperInspirationFX::SetOwner(CHuman* marine)
{
    m_owner = EHandle<>(marine);
    if (marine)
        SetTeam(marine->GetTeam());
    return this;
}

CHuman* CSuperInspirationFX::GetOwner() const
{
    CHuman* marine = dynamic_cast<CHuman*>(m_owner.GetPtr());
    // A dead marine counts as no owner, even while the handle still resolves.
    return marine && !marine->GetIsDead() ? marine : nullptr;
}

void CSuperInspirationFX::Flare(int ms, const CColour& colour)
{
    // Starts full and replaces a flare that is still running.
    m_flare = CClampedCounter(ms, ms);
    m_flareColour = colour;
}

void CSuperInspirationFX::Update(int dt)
{
    if (CHuman* marine = GetOwner())
    {
        m_pos = marine->GetPos();
        m_vel = marine->GetVel();
        m_radius = marine->GetRadius();
        SetTeam(marine->GetTeam());
        // Clearing the handle makes the GetOwner check below fail, so nothing is emitted on the
        // tick the inspiration ends.
        if (!marine->GetInspiration().GetIsInspired())
            m_owner = EHandle<>();
    }
    m_flare.Add(-dt);

    m_emitTime += dt;
    const int period = InspirationEmitPeriod(m_radius);
    // The remainder is carried over: with a period of 30 and 70 ms gathered, two of each kind are
    // emitted and 10 ms kept. This runs without an owner too, so no backlog builds up.
    const int count = m_emitTime / period;
    m_emitTime %= period;
    if (GetOwner())
    {
        for (int i = 0; i < count; ++i)
            EmitConverging();
        // Kept apart from the loop above: merging the two would interleave their random draws and
        // change what each particle gets from the generator.
        for (int i = 0; i < count; ++i)
            EmitGlow();
        // One flare per tick, whatever the emit period is.
        if (!m_flare.IsZero())
            EmitFlare();
    }
    CParticleSystem::Update(dt);
}

void CSuperInspirationFX::EmitConverging()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float bearing = random.GetRange(0.0f, TWO_PI);
    const float u = random.GetRange(0.0f, 1.0f);
    CParticle particle(EffectLook::Sprite("Aura"));
    particle.position = MakePolar(m_radius + kConvergeSpread * u, bearing);
    // Heads for the centre, which it would reach in one second.
    const vect2f inward = particle.position * -1.0f;
    particle.angle = random.GetRange(0.0f, 360.0f);
    const float life = random.GetRangeBell(3, 0.0f, 50.0f) + 200.0f;
    const float tint = random.GetRange(0.0f, 1.0f) * 0.3f;
    CColour colour = GetTeam() == TEAM_BLUE ? CColour(0.5f * tint, tint, 0.9f, 0.3f)
                                            : CColour(0.9f, tint, 0.5f * tint, 0.3f);
    colour = colour * Weight(u);
    const CColour clear(0.0f, 0.0f, 0.0f, 0.0f);
    particle.AddKeyframe(inward, 0.0f, 0.4f, clear, 200.0f, 1.0f);
    particle.AddKeyframe(inward, 0.0f, 0.8f, colour, 3.0f * life, 1.0f);
    particle.AddKeyframe(inward, 0.0f, 0.96f, clear, 200.0f, 1.0f);
    AddParticle(particle);
}

void CSuperInspirationFX::EmitGlow()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float bearing = random.GetRange(0.0f, TWO_PI);
    const float u = random.GetRange(0.0f, 1.0f);
    CParticle particle(EffectLook::Sprite("Aura"));
    // The bearing is in radians, the sprite angle below in degrees. An even spread of u along the
    // radius crowds the glows towards the centre, where Weight is also highest.
    particle.position = MakePolar((m_radius + kGlowMargin) * u, bearing);
    particle.angle = random.GetRange(0.0f, 360.0f);
    const float life = random.GetRangeBell(3, 0.0f, 50.0f) + 200.0f;
    const CColour clear(0.0f, 0.0f, 0.0f, 0.0f);
    const vect2f still;
    particle.AddKeyframe(still, 0.0f, 0.25f, clear, 200.0f, 1.0f);
    particle.AddKeyframe(still, 0.0f, 0.5f, CColour(1.0f, 1.0f, 1.0f, 0.0f) * Weight(u), 3.0f * life, 1.0f);
    particle.AddKeyframe(still, 0.0f, 0.6f, clear, 200.0f, 1.0f);
    AddParticle(particle);
}

void CSuperInspirationFX::EmitFlare()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float size = random.GetRange(3.0f, 6.0f);
    // Two further draws, unused: the flare takes its fixed share of the
    // simulation generator's sequence, which replays rely on.
    random.GetRange(0.0f, TWO_PI);
    random.GetRange(0.0f, 1.0f);
    CParticle particle(EffectLook::Sprite("Flare1"));
    particle.angle = random.GetRange(0.0f, 360.0f);
    const float spin = random.GetCoinFlip() ? -1.0f : 1.0f;
    const CColour clear(0.0f, 0.0f, 0.0f, 0.0f);
    const vect2f still;
    // A size of 4 opens at 2, swells to 4 and shrinks back to 2.
    particle.AddKeyframe(still, spin, size * 0.5f, clear, 200.0f, 1.0f);
    particle.AddKeyframe(still, spin, size, m_flareColour * kFlareBrightness, 1000.0f, 1.0f);
    particle.AddKeyframe(still, spin, size * 0.5f, clear, 100.0f, 1.0f);
    AddParticle(particle);
}

void CSuperInspirationFX::Draw()
{
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    CParticleSystem::Draw();
    glPopMatrix();
}

void CSuperInspirationFX::OnParticlesGone()
{
    // With an owner the effect outlives a gap between particles and can emit again.
    if (!GetOwner())
        Kill();
}
