/*
 * Flies an entity that trails smoke and ends in a blood splash. Each update asks m_flight how many
 * particles are due and whether the flight has ended, emits them, and leaves stepping and dropping
 * them to the base. Running out of time and meeting a wall both lead to EndFlight.
 */
#include "effects/ParticleStreamer.h"

#include "effects/EffectLook.h"
#include "effects/EffectSpawners.h"
#include "effects/ParticleDetail.h"
#include "engine/RandomGenerator.h"

namespace
{
constexpr float kRadius = 1.0f;
constexpr float kSplashSize = 0.7f;
} // namespace

CParticleStreamer::CParticleStreamer(IEntityWorld* world, const vect2f& position, const vect2f& velocity,
                                     int lifetimeMs)
    : CParticleSystem(world, position, kRadius), m_flight(lifetimeMs)
{
    SetDrawLayer(kDrawLayer);
    m_vel = velocity;
}

CParticleStreamer* CParticleStreamer::SetColour(const CColour& colour)
{
    m_particleColour = colour;
    return this;
}

CParticleStreamer* CParticleStreamer::SetWallCollision(bool on)
{
    SetFlag(on, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    return this;
}

void CParticleStreamer::Update(int dt)
{
    // The detail is read anew each step, so a changed preference takes effect in mid-flight.
    const CStreamFlight::Advance step = m_flight.Step(dt, ParticleDetail::Get());
    if (step.ended)
        EndFlight();
    for (int i = 0; i < step.particles; ++i)
        EmitParticle();
    // The base reports an empty queue through OnParticlesGone, so this step's particles must
    // already be in it.
    CParticleSystem::Update(dt);
}

void CParticleStreamer::OnWallCollision()
{
    // Once landed it lies still; a flight that never started has nothing to end.
    if (m_flight.End())
        EndFlight();
}

void CParticleStreamer::EndFlight()
{
    m_vel = vect2f();
    if (m_world)
        SpawnAlienBloodSplash(*m_world, m_pos, kSplashSize);
}

void CParticleStreamer::EmitParticle()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const CStreamFlight::TrailDraw draw = CStreamFlight::DrawTrailStart();
    // The size shrinks as draw.u grows: a roll of 1 with draw.u at 0.5 gives 0.3. It is rolled
    // before the brightness, and changing that order would change what a replay draws.
    const float s = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * draw.u) * 0.4f;
    const CColour c0 = m_particleColour * (random.GetRange(0.67f, 1.0f) * 0.7f);
    CStreamFlight::AddTrailParticle(*this, EffectLook::Sprite("Smoke2"), draw, s, c0, 0.0f);
}
