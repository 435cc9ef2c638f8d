/*
 * Squirts globs along one direction for a limited life. Update derives the gap between globs from
 * the life left, spends collected time on globs, runs the life down and then advances the
 * particles. The remaining life is the shared switch: at 0 nothing more is emitted, and the effect
 * may end once its last particle is gone.
 */
#include "effects/BloodJet.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 13;
constexpr int kStartIntervalMs = 5;
constexpr int kEndIntervalMs = 20;
const char* const kBloodGlobs[] = {"BloodGlob3", "BloodGlob4", "BloodGlob5", "BloodGlob6"};
const char* const kBioweaponGlobs[] = {"BloodGlob1", "BloodGlob2", "Blood1", "Blood2"};
} // namespace

int CBloodJet::Interval(int remaining, int life, float detail)
{
    // A jet of no life is at its end.
    const float spent = life > 0 ? 1.0f - static_cast<float>(remaining) / life : 1.0f;
    // Squaring keeps the jet fast for longer: with half the life spent e is 0.25, and 5 x 0.75 +
    // 20 x 0.25 = 8.75 is cut to 8 ms at full detail.
    const float e = spent * spent;
    const int interval = static_cast<int>(kStartIntervalMs * (1.0f - e) + kEndIntervalMs * e);
    return ParticleDetail::GuardPeriod(interval / ParticleDetail::Factor(detail, 0.1f));
}

CBloodJet::CBloodJet(IEntityWorld* world, const vect2f& position, const vect2f& direction, float speed,
                     int lifeMs, int ownerKey)
    : CParticleSystem(world, position, 1.0f), m_ownerKey(ownerKey), m_life(lifeMs), m_remaining(lifeMs)
{
    // The jet keeps its direction of emission, in radians, as its angle: the
    // particle system is never drawn turned by it.
    m_angle = EffectLook::Heading(direction);
    SetDrawLayer(kDrawLayer);
    SetCullRadius(30.0f * speed);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Spread and speed are drawn once, so all globs of one jet share them while jets differ from
    // each other.
    m_spread = random.GetRange(0.3f, 0.4f);
    m_jetSpeed = random.GetRange(0.8f, 1.2f) * speed;
}

void CBloodJet::SetBioweapon()
{
    SetColour(EffectLook::Colour("BioweaponPuff"));
    m_bioweapon = true;
}

void CBloodJet::Update(int dt)
{
    const int interval = Interval(m_remaining, m_life, ParticleDetail::Get());
    // The wound is gone with its owner: no more blood from it.
    if (m_ownerKey != 0 && !GetEntityByHandleKey(m_ownerKey))
    {
        // Clearing the key saves further lookups. The zero life stops the loop below in this same
        // step and lets OnParticlesGone end the jet.
        m_ownerKey = 0;
        m_remaining = 0;
    }
    const CSprite* sprites[4];
    for (int i = 0; i < 4; ++i)
        sprites[i] = EffectLook::Sprite(m_bioweapon ? kBioweaponGlobs[i] : kBloodGlobs[i]);
    m_accumulator += dt;
    // The collected time starts at 5, so a new jet at full detail bleeds on its first update: a
    // step of 16 ms makes 21, which pays for four globs and leaves 1.
    while (m_accumulator >= interval && m_remaining != 0)
    {
        EmitGlob(sprites);
        m_accumulator -= interval;
    }
    // Life runs down after the emission, so the step that uses up the last of it still throws its
    // globs.
    m_remaining = ClampInt(m_remaining - dt, 0, m_life);
    CParticleSystem::Update(dt);
}

void CBloodJet::EmitGlob(const CSprite* const* sprites)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float o = random.GetRangeBell(3, -1.0f, 1.0f);
    const float a = m_spread * o + m_angle;
    const float u = random.GetRange(0.0f, 1.0f);
    const float sc = random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * u) * 1.35f * m_jetSpeed;
    const CColour colour = m_colour * 0.5f;
    // Globs far off the axis live shorter: at the edge of the spread, where o is 1 or -1, the time
    // is halved.
    const float tf = random.GetRange(0.6f, 1.0f) * (1.0f - 0.5f * std::fabs(o)) * m_jetSpeed * 2.0f;
    const vect2f direction = MakePolar(1.0f, a);
    const float endSpin = random.GetRange(-1.0f, 1.0f) * 180.0f;
    CParticle p(sprites[random.GetRangeInt(0, 3)]);
    // A high u means a start further out and a faster flight; at u = 0 the glob stays at the
    // wound.
    p.position = m_pos + direction * (1.5f * u * m_jetSpeed);
    const vect2f v = direction * (10.0f * u);
    p.angle = random.GetRange(-1.0f, 1.0f) * 10.0f + a * RAD2DEG;
    p.sortKey = u;
    const int t0 = random.GetRangeInt(100, 200);
    const int t1 = random.GetRangeInt(150, 200);
    const int t2 = random.GetRangeInt(250, 400);
    // Starting from clear black, the glob fades in while it grows; at the end it shrinks away in
    // full colour.
    p.AddKeyframe(v, 0.0f, 0.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), t0 * tf, 1.0f);
    p.AddKeyframe(v, 0.0f, 0.5f * sc, colour, t1 * tf, 1.0f);
    p.AddKeyframe(v, 0.0f, sc, colour, t2 * tf, 1.0f);
    p.AddKeyframe(v * 2.0f, endSpin, 0.0f, colour, 0.0f, 0.0f);
    AddParticle(p);
}

void CBloodJet::OnParticlesGone()
{
    if (m_remaining == 0)
        Kill();
}
