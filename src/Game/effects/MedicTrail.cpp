#include "effects/MedicTrail.h"

#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 18;
// The trail drifts along its bot's heading at this speed, whatever the bot's.
constexpr float kFollowSpeed = 80.0f;
// Credit per unit flown, and what a glow costs at full detail (one per 0.8
// units); at detail 0 the cost is spread to 30 % of the glows.
constexpr float kCreditPerUnit = 100.0f;
constexpr float kCreditPerGlowFull = 80.0f;
constexpr float kDetailFloor = 0.3f;
// How far from the path a glow lands, its first size and how long it lives.
constexpr float kGlowOffset = 0.5f;
constexpr float kGlowScale = 0.65f;
constexpr float kGlowLifeMs = 670.0f;
} // namespace

int CMedicTrail::CreditPerGlow(float detail)
{
    return ParticleDetail::GuardPeriod(kCreditPerGlowFull / ParticleDetail::Factor(detail, kDetailFloor));
}

CMedicTrail::CMedicTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity)
    : CParticleSystem(world, position, 1.0f), m_lastPosition(position)
{
    SetDrawLayer(kDrawLayer);
    m_vel = velocity;
}

CMedicTrail* CMedicTrail::SetFollowed(int key)
{
    m_followedKey = key;
    return this;
}

CMedicTrail* CMedicTrail::SetColour(const CColour& colour)
{
    CEntity::SetColour(colour);
    return this;
}

void CMedicTrail::Update(int dt)
{
    if (m_followedKey != 0)
    {
        if (const CEntity* followed = GetEntityByHandleKey(m_followedKey))
        {
            m_pos = followed->GetPos();
            m_vel = EffectLook::Direction(followed->GetVel()) * kFollowSpeed;
        }
        else
        {
            // The bot is gone: no more glows, ever.
            m_vel = vect2f();
            m_followedKey = 0;
        }
    }
    m_credit = static_cast<int>(m_credit + (m_pos - m_lastPosition).Length() * kCreditPerUnit);
    const int per = CreditPerGlow(ParticleDetail::Get());
    const int n = m_credit / per;
    m_credit %= per;
    for (int i = 0; i < n && m_followedKey != 0; ++i)
        EmitGlow(i, n);
    m_lastPosition = m_pos;
    CParticleSystem::Update(dt);
}

void CMedicTrail::EmitGlow(int i, int n)
{
    const float a = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    // The glows of one step spread back along the stretch it covered.
    const float t = static_cast<float>(i) / n;
    CParticle p(EffectLook::Sprite("MedicParticle"));
    p.position = m_pos * (1.0f - t) + m_lastPosition * t +
                 vect2f(kGlowOffset * std::cos(a), kGlowOffset * std::sin(a));
    p.sortKey = 1.0f;
    const CColour& colour = GetColour();
    p.AddKeyframe(vect2f(), 0.0f, kGlowScale, colour, kGlowLifeMs, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, 0.0f, colour, 0.0f, 0.0f);
    AddParticle(p);
}

void CMedicTrail::OnParticlesGone()
{
    // A trail still following its bot waits for it to move again.
    if (m_followedKey == 0)
        Kill();
}
