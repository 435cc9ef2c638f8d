#include "effects/PoisonBomb.h"

#include "effects/AnimationEffect.h"
#include "effects/EffectLook.h"
#include "effects/EffectSpawners.h"
#include "effects/EffectSpawning.h"
#include "effects/ParticleDetail.h"
#include "effects/PoisonSplat.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
const char* const kGlobs[] = {"PoisonGlob1", "PoisonGlob2", "PoisonGlob3", "PoisonGlob4"};
constexpr float kRadius = 1.0f;
constexpr float kSplatSize = 0.7f;
constexpr float kPuffScale = 2.0f;
constexpr int kPuffLayer = 25;
constexpr float kStainSize = 2.5f;

// ms of flight over the distance; 0 for no distance (or none to measure).
int FlightTime(float length)
{
    if (!(length > 0.0f) || std::isinf(length))
        return 0;
    return static_cast<int>(length / CPoisonBomb::kSpeed * 1000.0f);
}
} // namespace

CPoisonBomb::CPoisonBomb(IEntityWorld* world, const vect2f& from, const vect2f& to)
    : CParticleSystem(world, from, kRadius), m_flight(FlightTime((to - from).FLength()))
{
    SetDrawLayer(kDrawLayer);
    const vect2f d = to - from;
    // The fast length of no distance is about 5e-20, not 0: a glob aimed at
    // its own spot gets (0, 0) from the division. Only a distance that is
    // not a number, or whose square overflows, would carry infinity or
    // not-a-number into the position.
    const vect2f velocity = d / d.FLength() * kSpeed;
    if (std::isfinite(velocity.x) && std::isfinite(velocity.y))
        m_vel = velocity;
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
}

void CPoisonBomb::Update(int dt)
{
    const CStreamFlight::Advance step = m_flight.Step(dt, ParticleDetail::Get());
    if (step.ended)
        Explode();
    for (int i = 0; i < step.particles; ++i)
        EmitGlob();
    CParticleSystem::Update(dt);
}

void CPoisonBomb::OnWallCollision()
{
    // Once burst it lies still; a bomb that never flew has nothing to burst.
    if (m_flight.End())
        Explode();
}

void CPoisonBomb::Explode()
{
    m_flight.End();
    m_vel = vect2f();
    if (!m_world)
        return;
    m_world->AddEntity(new CPoisonSplat(m_world, m_pos, kSplatSize), false);
    auto* puff = new CAnimationEffect(m_world, m_pos, CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f),
                                      "BWPuff", "PoisonPuff");
    puff->SetScale(kPuffScale);
    puff->SetDrawLayer(kPuffLayer);
    m_world->AddEntity(puff, false);
    SpawnPoisonDecal(*m_world, m_pos, kStainSize);
    ApplyRadialDamage(*m_world, GetHandleKey(), TEAM_RED, m_pos, kBlastRadius, kBlastDamage, 0.0f, DT_POISON,
                      false, 0);
}

void CPoisonBomb::EmitGlob()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const CStreamFlight::TrailDraw draw = CStreamFlight::DrawTrailStart();
    const float s = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * draw.u) * 0.4f * 1.5f;
    const CColour c0 = m_particleColour.GetScaledRGB(random.GetRange(0.7f, 1.0f));
    const CSprite* sprite = EffectLook::Sprite(kGlobs[random.GetRangeInt(0, 3)]);
    CStreamFlight::AddTrailParticle(*this, sprite, draw, s, c0, m_angle);
}
