/*
 * Turns the movement of a followed entity into smoke puffs. Each Update copies the entity's
 * position, converts the distance since the last step into credit, spends whole puffs of it
 * through EmitPuff and keeps the rest for later. Only then does the base class step the particles.
 * When the followed key no longer finds an entity it is set to 0, which stops new puffs and lets
 * OnParticlesGone end the trail.
 */
#include "effects/FlameTrail.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 24;
constexpr float kFollowSpeed = 80.0f;
constexpr float kUnitsPerPuff = 0.3f;
// Quarter-puffs: the accumulator counts in quarters so that the detail can
// thin the trail without losing the fraction.
constexpr float kCreditPerUnitPuff = 4.0f;
constexpr float kInheritedShare = 0.2f;
} // namespace

int CFlameTrail::CreditPerPuff(float detail)
{
    // At full detail 4 / 1 = 4 credits; at detail 0 the factor is 0.3 and 4 / 0.3 gives 13. Update
    // divides by this result, so it must not be zero.
    return ParticleDetail::GuardPeriod(kCreditPerUnitPuff / ParticleDetail::Factor(detail, 0.3f));
}

float CFlameTrail::InheritedShare(float remainingLength, float speed)
{
    // Far from the target the puffs keep a fifth of the speed; near it the
    // share falls with the length left.
    const float l = 40.0f * speed + 400.15f;
    return remainingLength < l ? kInheritedShare * remainingLength / l : kInheritedShare;
}

CFlameTrail::CFlameTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity)
    : CParticleSystem(world, position, 1.0f), m_lastPosition(position)
{
    SetDrawLayer(kDrawLayer);
    m_vel = velocity;
}

CFlameTrail* CFlameTrail::SetFollowed(int key)
{
    m_followedKey = key;
    return this;
}

CFlameTrail* CFlameTrail::SetLength(float length)
{
    m_remainingLength = length;
    return this;
}

void CFlameTrail::Update(int dt)
{
    // Uses the velocity set in the previous step, before the followed entity refreshes it below.
    m_remainingLength -= m_vel.Length() * dt / 1000.0f;
    if (m_followedKey != 0)
    {
        // A grenade killed in this step is still in the world until its end,
        // and the trail still follows it there.
        const CEntity* followed = GetEntityByHandleKey(m_followedKey);
        if (followed)
        {
            m_pos = followed->GetPos();
            // Only the direction comes from the entity; the speed is fixed, whatever its real
            // pace.
            m_vel = EffectLook::Direction(followed->GetVel()) * kFollowSpeed;
        }
        else
        {
            m_vel = vect2f();
            m_followedKey = 0;
        }
    }
    const float moved = (m_pos - m_lastPosition).Length();
    // Moving 0.6 units earns about 8 credits, two puffs at full detail. Credits short of a puff
    // stay for the next step.
    m_accumulator = static_cast<int>(m_accumulator + moved / kUnitsPerPuff * kCreditPerUnitPuff);
    const int per = CreditPerPuff(ParticleDetail::Get());
    const int n = m_accumulator / per;
    m_accumulator %= per;
    // The key is tested as well because it may just have been cleared above: credit left by then
    // lays no puffs.
    for (int i = 0; i < n && m_followedKey != 0; ++i)
        EmitPuff(i, n);
    m_lastPosition = m_pos;
    CParticleSystem::Update(dt);
}

void CFlameTrail::EmitPuff(int i, int n)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float a = random.GetRange(0.0f, TWO_PI);
    // The square root spreads the drift evenly over the unit disc; without it the puffs would
    // crowd towards the centre.
    const float r = std::sqrt(random.GetRange(0.0f, 1.0f));
    const float g = random.GetRange(0.0f, 1.0f);
    const float s = 0.4f * random.GetRange(0.8f, 1.2f) * (1.0f - 0.5f * g);
    const float f = InheritedShare(m_remainingLength, m_vel.Length());
    // Spreads the step's puffs from the current position back towards the last one, with a jitter
    // of a quarter slot. With n = 2 they lie near 0 and 0.5 of the way, so a fast grenade leaves
    // no clumps.
    const float t = (i + 0.25f * random.GetRange(-1.0f, 1.0f)) / n;
    CParticle p(EffectLook::Sprite("Smoke2"));
    p.position = m_pos * (1.0f - t) + m_lastPosition * t;
    const vect2f v = MakePolar(r, a) + m_vel * f;
    p.angle = random.GetRange(-1.0f, 1.0f) * RAD2DEG;
    const float spin = random.GetRange(-100.0f, 100.0f);
    p.sortKey = g;
    const int t0 = random.GetRangeInt(100, 200);
    const int t1 = random.GetRangeInt(100, 200);
    const int t2 = random.GetRangeInt(150, 200);
    const int t3 = random.GetRangeInt(250, 300);
    p.AddKeyframe(v, spin, 0.7f * s, CColour(1.0f, 1.0f, 1.0f, 0.0f), static_cast<float>(t0), 1.0f);
    p.AddKeyframe(v, spin, 0.5f * s, CColour(1.0f, 0.7f, 0.1f, 0.2f), static_cast<float>(t1), 1.0f);
    p.AddKeyframe(v, spin, 0.8f * s, CColour(0.8f, 0.4f, 0.3f, 0.4f), static_cast<float>(t2), 1.0f);
    p.AddKeyframe(v, spin, s, CColour(0.2f, 0.1f, 0.05f, 1.0f), static_cast<float>(t3), 1.0f);
    p.AddKeyframe(vect2f(), spin, 0.5f * s, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
    AddParticle(p);
}

void CFlameTrail::OnParticlesGone()
{
    // A grenade that has not moved far enough yet has no puffs either, so an empty trail must
    // survive while it follows something.
    if (m_followedKey == 0)
        Kill();
}
