/*
 * Bleeds for as long as a wounded owner can be found. Each update looks the owner up through its
 * handle, pays for jet globs out of collected time, counts down to the next puff and then lets the
 * particle system advance. Both rates follow the owner's share of hit points. Without an owner
 * nothing more is emitted, and the effect ends when its particles run out.
 */
#include "effects/BloodFountain.h"

#include "effects/BloodBlob.h"
#include "effects/EffectLook.h"
#include "effects/ParticleDetail.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

namespace
{
constexpr int kDrawLayer = 11;
constexpr int kFirstPuffMs = 400;
// Below this share of its hit points the owner also puffs blood.
constexpr float kPuffBelow = 0.65f;
constexpr float kPuffBlobs = 20.0f;

// 1 for a scratch, 0.1 for an owner on its last hit point.
float Wound(float hpFraction)
{
    // Full health gives 0.1 and no hit points give 1, so the divisions by this value never meet 0
    // for a share between 0 and 1.
    return 1.0f - 0.9f * hpFraction;
}
} // namespace

float CBloodFountain::JetInterval(float hpFraction, float detail)
{
    // At full detail an owner at half its hit points has a wound of 0.55, so 8 / 0.55 gives a glob
    // about every 14.5 ms.
    return ParticleDetail::GuardInterval(8.0f / Wound(hpFraction) / ParticleDetail::Factor(detail, 0.3f));
}

CBloodFountain::CBloodFountain(IEntityWorld* world, CEntity* owner)
    : CParticleSystem(world, owner ? owner->GetPos() : vect2f(), 1.0f), m_owner(owner),
      m_puffPeriod(kFirstPuffMs), m_puffCountdown(kFirstPuffMs)
{
    SetDrawLayer(kDrawLayer);
    SetCullRadius(10.0f);
    m_baseAngle = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
}

CEntity* CBloodFountain::Owner() const
{
    // A dead owner that the handle still finds counts as gone, so the callers have one case to
    // handle.
    CEntity* owner = m_owner.GetPtr();
    return owner && !owner->GetIsDead() ? owner : nullptr;
}

void CBloodFountain::Update(int dt)
{
    if (CEntity* owner = Owner())
    {
        // Healed: let go for good, and end with the globs already out.
        if (owner->GetHitPoints() == owner->GetMaxHitPoints())
        {
            m_owner.Clear();
            return;
        }
        const CColour& colourA = EffectLook::Colour("BloodFountain1");
        const CColour& colourB = EffectLook::Colour("BloodFountain2");
        const float k = ParticleDetail::Factor(ParticleDetail::Get(), 0.3f);
        const float f = owner->GetHPFraction();
        const float interval = JetInterval(f, ParticleDetail::Get());
        m_accumulator += dt;
        // What is left is cut to whole ms: with an interval of 14.5 and 16 collected, one glob
        // goes out and 1 ms is kept. An interval of 0 would never let the loop end.
        while (interval <= m_accumulator)
        {
            EmitJetGlob(colourA, colourB);
            m_accumulator = static_cast<int>(m_accumulator - interval);
        }
        // The clamp makes a long step land on exactly 0, which the test below relies on; the
        // overshoot is not carried into the next period.
        m_puffCountdown = ClampInt(m_puffCountdown - dt, 0, m_puffPeriod);
        if (m_puffCountdown == 0)
            EmitPuff(f, Wound(f), k, colourA, colourB);
    }
    CParticleSystem::Update(dt);
}

void CBloodFountain::EmitJetGlob(const CColour& colourA, const CColour& colourB)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float a = random.GetRangeBell(2, -1.0f, 1.0f) * 0.5f + m_baseAngle;
    const float r = random.GetRange(0.2f, 1.0f);
    const float sc = random.GetRange(0.5f, 1.0f) * 0.5f;
    const CColour colour = LerpColour(colourA, colourB, random.GetRange(0.0f, 1.0f));
    const float h = 2.0f * random.GetRange(0.5f, 1.0f);
    CParticle p(EffectLook::Sprite("BloodGlob2"));
    p.position = m_pos;
    const vect2f v = MakePolar(25.0f * r, a) * 0.5f;
    p.angle = random.GetRange(-1.0f, 1.0f) * 10.0f + a * RAD2DEG;
    p.sortKey = 2.0f;
    p.AddKeyframe(v, 0.0f, 0.0f, colour, 100.0f * h, 1.0f);
    p.AddKeyframe(v, 0.0f, sc, colour, 300.0f * h, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, 0.0f, colour, 0.0f, 0.0f);
    AddParticle(p);
}

void CBloodFountain::EmitPuff(float hpFraction, float wound, float k, const CColour& colourA,
                              const CColour& colourB)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    BloodBlob blob;
    blob.centre = m_pos;
    blob.size = 1.0f;
    blob.speed = 4.0f;
    blob.colourA = colourA;
    blob.colourB = colourB;
    blob.durationFactor = 1.5f;
    blob.sprite = "Blood2";
    // At 0.65 or above n is 0, so the loop and its division by n are skipped, yet the period below
    // is still renewed. At k = 1 a puff has 20 blobs, one per 18 degrees, each shifted by up to
    // 3.6.
    const int n = static_cast<int>((hpFraction < kPuffBelow ? kPuffBlobs : 0.0f) * k);
    for (int i = 0; i < n; ++i)
    {
        blob.angle = (random.GetRange(-0.2f, 0.2f) + i) * TWO_PI / n;
        AddBloodBlob(*this, blob);
    }
    // From 3 s at full health to 300 ms at none.
    m_puffPeriod = static_cast<int>(300.0f / wound);
    m_puffCountdown = m_puffPeriod;
    // Now and then the jets turn.
    if (random.GetBool(0.5f))
        m_baseAngle = random.GetRange(0.0f, TWO_PI);
}

void CBloodFountain::OnParticlesGone()
{
    // An empty system is normal between globs while the owner still bleeds, so only the loss of
    // the owner ends the effect.
    if (!Owner())
        Kill();
}
