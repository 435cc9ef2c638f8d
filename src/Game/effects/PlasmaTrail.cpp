#include "effects/PlasmaTrail.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 24;
// The trail drifts behind its grenade at this speed, whatever the grenade's.
constexpr float kFollowSpeed = 80.0f;
// How far from the path line a puff starts, and how long it lives.
constexpr float kPuffOffset = 0.2f;
constexpr float kPuffLifeMs = 350.0f;
} // namespace

int CPlasmaTrail::CreditPerPuff(float detail)
{
    return ParticleDetail::GuardPeriod(100.0f / ParticleDetail::Factor(detail, 0.3f));
}

CPlasmaTrail::CPlasmaTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity)
    : CParticleSystem(world, position, 1.0f), m_lastEmission(position)
{
    SetDrawLayer(kDrawLayer);
    m_vel = velocity;
}

CPlasmaTrail* CPlasmaTrail::SetOwner(int key)
{
    m_ownerKey = key;
    return this;
}

void CPlasmaTrail::Update(int dt)
{
    if (m_ownerKey != 0)
    {
        // A grenade that burst this step is gone already: no puff after the blast.
        const CEntity* owner = GetEntityByHandleKey(m_ownerKey);
        if (owner && !owner->GetIsDead())
        {
            m_pos = owner->GetPos();
            // A grenade at rest has no heading: the trail rests too.
            m_vel = EffectLook::Direction(owner->GetVel()) * kFollowSpeed;
        }
        else
        {
            m_vel = vect2f();
            m_ownerKey = 0;
        }
    }
    const float travelled = (m_pos - m_lastEmission).FLength();
    m_credit = static_cast<int>(m_credit + travelled / kUnitsPerPuff * 100.0f);
    const int per = CreditPerPuff(ParticleDetail::Get());
    const int n = m_credit / per;
    m_credit %= per;
    for (int j = 0; j < n && m_ownerKey != 0; ++j)
        EmitPuff(j, n);
    m_lastEmission = m_pos;
    CParticleSystem::Update(dt);
}

void CPlasmaTrail::EmitPuff(int j, int n)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float a = random.GetRange(0.0f, TWO_PI);
    const vect2f off(kPuffOffset * std::cos(a), kPuffOffset * std::sin(a));
    // The puffs of one step spread back along the path it covered.
    const float t = static_cast<float>(j) / n;
    CParticle p(EffectLook::Sprite("Smoke3"));
    p.position = m_pos * (1.0f - t) + m_lastEmission * t + off;
    // Each puff drifts back onto the path line over its life.
    const vect2f v = off * (-1000.0f / kPuffLifeMs);
    p.angle = random.GetRange(-1.0f, 1.0f) * RAD2DEG;
    const float spin = random.GetRange(-1000.0f, 1000.0f);
    p.sortKey = 1.0f;
    // A flash of white heat, a grey puff, then a translucent plasma red.
    p.AddKeyframe(v, spin, 0.24f, CColour(1.0f, 1.0f, 1.0f, 0.0f), 75.0f, 1.0f);
    p.AddKeyframe(v, spin, 0.15f, CColour(0.1f, 0.1f, 0.1f, 0.2f), 75.0f, 1.0f);
    p.AddKeyframe(v, spin, 0.15f, CColour(0.7f, 0.2f, 0.4f, 0.4f), 100.0f, 1.0f);
    p.AddKeyframe(v, spin, 0.12f, CColour(0.7f, 0.2f, 0.2f, 0.4f), 100.0f, 1.0f);
    p.AddKeyframe(v, spin, 0.0f, CColour(0.7f, 0.2f, 0.2f, 0.4f), 0.0f, 0.0f);
    AddParticle(p);
}

void CPlasmaTrail::OnParticlesGone()
{
    if (m_ownerKey == 0)
        Kill();
}
