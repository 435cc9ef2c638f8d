#include "effects/PoisonBomb.h"

#include "effects/AnimationEffect.h"
#include "effects/EffectLook.h"
#include "effects/EffectSpawners.h"
#include "effects/EffectSpawning.h"
#include "effects/PoisonSplat.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
const char* const kGlobs[] = {"PoisonGlob1", "PoisonGlob2", "PoisonGlob3", "PoisonGlob4"};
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
    : CParticleStreamer(world, from, vect2f(), FlightTime((to - from).FLength()))
{
    const vect2f d = to - from;
    const float length = d.FLength();
    // Aimed at its own spot the glob has no way to go: dividing by the zero
    // length would give it a velocity of not-a-number, which the world would
    // write into its position.
    if (GetTotalLife() > 0)
        m_vel = d * (kSpeed / length);
    m_particleColour = CColour(1.0f, 1.0f, 1.0f, 1.0f);
    SetWallCollision(true);
}

void CPoisonBomb::EmitParticle()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const TrailDraw draw = DrawTrailStart();
    const float s = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * draw.u) * 0.4f * 1.5f;
    const CColour c0 = m_particleColour.GetScaledRGB(random.GetRange(0.7f, 1.0f));
    const CSprite* sprite = EffectLook::Sprite(kGlobs[random.GetRangeInt(0, 3)]);
    AddTrailParticle(sprite, draw, s, c0, m_angle);
}

void CPoisonBomb::OnFlightEnded()
{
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
