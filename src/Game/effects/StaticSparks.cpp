#include "effects/StaticSparks.h"

#include "effects/CarrierRegistry.h"
#include "effects/EffectLook.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/core/EntityWorld.h"
#include "world/core/HitTimers.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int kDrawLayer = 11;
constexpr int kFirstAccumulatorMs = 50;
// The sparks drift the way their unit walks, at this speed whatever its own.
constexpr float kFollowSpeed = 80.0f;
constexpr int kRevealMs = 100;
constexpr float kHitShare = 0.33f;
// "OVERHEAT" shows when this share of the lifetime is left.
constexpr float kOverheatShare = 0.9f;
constexpr int kOverheatTextKind = 3;
// A unit this wide or wider gets a spark a millisecond; smaller ones fewer.
constexpr float kFullRateRadius = 3.5f;

// ms between two sparks round a unit of the radius: int(max(1, 3.5 / radius)).
// A radius of no size (or not a number), or one so small that the wait is
// past an int, never sparks.
int SparkPeriodMs(float radius)
{
    const float wait = kFullRateRadius / radius;
    if (!(radius > 0.0f) || !(wait < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(std::max(1.0f, wait));
}

CCarrierRegistry& Carriers()
{
    static CCarrierRegistry carriers;
    return carriers;
}

float LeftShare(int remaining, int total)
{
    return total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f;
}
} // namespace

CStaticSparks::CStaticSparks(IEntityWorld* world, const vect2f& position)
    : CParticleSystem(world, position, 1.0f)
{
    SetDrawLayer(kDrawLayer);
    m_accumulator = kFirstAccumulatorMs;
}

CStaticSparks::~CStaticSparks()
{
    Detach();
}

CStaticSparks* CStaticSparks::SetLifetime(int ms)
{
    m_total = m_remaining = ms;
    return this;
}

CStaticSparks* CStaticSparks::AttachTo(CEntity* target)
{
    const CCarrierRegistry::Entry entry = CCarrierRegistry::EntryOf(target);
    if (!Carriers().Add(entry))
        return this;
    m_target.Set(target);
    m_registeredTable = entry.first;
    m_registeredKey = entry.second;
    m_pos = target->GetPos();
    return this;
}

bool CStaticSparks::HasSparks(const CEntity* entity)
{
    return Carriers().Contains(entity);
}

void CStaticSparks::Detach()
{
    if (m_registeredTable)
        Carriers().Remove(CCarrierRegistry::Entry(m_registeredTable, m_registeredKey));
    m_registeredTable = nullptr;
    m_registeredKey = 0;
    m_target.Clear();
}

void CStaticSparks::Update(int dt)
{
    const bool wasEarly = LeftShare(m_remaining, m_total) > kOverheatShare;
    m_remaining -= dt;
    if (m_remaining <= 0)
    {
        m_remaining = 0;
        // Emission stops; the system ends once its last sparks are gone.
        Detach();
    }
    const bool isEarly = LeftShare(m_remaining, m_total) > kOverheatShare;

    CEntity* target = m_target.GetPtr();
    if (target)
    {
        m_pos = target->GetPos();
        m_vel = EffectLook::Direction(target->GetVel()) * kFollowSpeed;
        SetRadius(target->GetRadius());
        if (auto* timers = dynamic_cast<IHitTimers*>(target))
        {
            timers->RaiseRevealTimer(kRevealMs);
            timers->RaiseHitTimer(kHitShare);
        }
        // Every step, not once: whatever made it invulnerable meanwhile loses.
        target->RemoveInvulnerability();
        if (m_world && target->GetTeam() == GetPlayerTeam() && wasEarly && !isEarly)
            m_world->AddFloatingText(m_pos, "OVERHEAT", kOverheatTextKind);
    }

    const int per = SparkPeriodMs(GetRadius());
    // Wide enough for the longest wait plus a step.
    const long long accumulated = static_cast<long long>(m_accumulator) + dt;
    const int n = static_cast<int>(accumulated / per);
    m_accumulator = static_cast<int>(accumulated % per);
    if (target && n > 0)
    {
        for (int i = 0; i < n; ++i)
            EmitRingSpark();
        for (int i = 0; i < n; ++i)
            EmitFlyingSpark();
    }
    CParticleSystem::Update(dt);
}

void CStaticSparks::EmitRingSpark()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float ang = random.GetRange(0.0f, TWO_PI);
    const float u = random.GetRange(0.0f, 1.0f);
    CParticle p(EffectLook::Sprite("Spark1"));
    p.position = m_pos + MakePolar(GetRadius() + 2.0f * u, ang);
    p.angle = random.GetRange(0.0f, 360.0f);
    p.sortKey = 1.0f;
    // Brighter the closer it flashes to the unit's edge.
    const float c = u * u * 0.3f + (1.0f - u * u) * 0.7f;
    const float flashMs = random.GetRangeBell(3, 0.0f, 50.0f) + 200.0f;
    p.AddKeyframe(vect2f(), 0.0f, 1.2f, CColour(c, c, c, 0.0f), flashMs, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, 1.44f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 75.0f, 1.0f);
    AddParticle(p);
}

void CStaticSparks::EmitFlyingSpark()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float ang = random.GetRange(0.0f, TWO_PI);
    const float u = random.GetRange(0.0f, 1.0f);
    CParticle p(EffectLook::Sprite("Spark1"));
    p.position = m_pos;
    const vect2f v = MakePolar(GetRadius() + 30.0f * u, ang);
    p.angle = random.GetRange(0.0f, 360.0f);
    p.sortKey = 1.0f;
    const float flightMs = random.GetRangeBell(3, 0.0f, 50.0f) + 130.0f;
    p.AddKeyframe(v, 0.0f, 0.4f, CColour(1.0f, 1.0f, 1.0f, 0.0f), flightMs, 1.0f);
    p.AddKeyframe(v, 0.0f, 0.2f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 75.0f, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, 0.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    AddParticle(p);
}

void CStaticSparks::Kill()
{
    Detach();
    CParticleSystem::Kill();
}

void CStaticSparks::OnParticlesGone()
{
    // A unit still sparking may be between bursts; one that is gone, or
    // sparks that expired or never attached, end here.
    if (!m_target.GetIsValid())
        Kill();
}
