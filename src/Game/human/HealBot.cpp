#include "human/HealBot.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorldServices.h"

#include <vector>

namespace
{
constexpr float kRadius = 0.1f;
constexpr int kDrawLayer = 21;
constexpr int kRetargetPeriodMs = 1000;
// A healthy patient is looked at again soon, in case a friend gets hurt; a
// wounded one is kept for a while.
constexpr int kRetargetHealthyMs = 500;
constexpr int kRetargetHealingMs = 3000;
// Hit points of healing for each millisecond of a step.
constexpr int kHealPerMs = 40;
constexpr float kStartOrbit = 3.0f;
// Beyond the patient's edge: close while healing, wider while idling.
constexpr float kHealingOrbit = 2.5f;
constexpr float kIdleOrbit = 3.5f;
// One turn a second while healing, a quarter turn while idling.
constexpr float kHealingTurnsPerSecond = 1.0f;
constexpr float kIdleTurnsPerSecond = 0.25f;
// The bot reaches its orbit point in this time.
constexpr float kCatchUpSeconds = 0.15f;
// The heal reaches only this far from the bot.
constexpr float kHealReach = 10.0f;

bool NeedsHealing(const CEntity& e)
{
    return e.GetHitPoints() != e.GetMaxHitPoints() || e.GetIsPoisoned();
}
} // namespace

CHealBot::CHealBot(IEntityWorld* world, CEntity* source, float range)
    : CEntity(world), m_range(range), m_source(source)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_retarget = CClampedCounter(kRetargetPeriodMs, random.GetRangeInt(0, kRetargetPeriodMs));
    m_orbitOffset = MakePolar(kStartOrbit, random.GetRange(0.0f, TWO_PI));
    m_orbitSpeed = random.GetRange(0.9f, 1.1f);
    m_radius = kRadius;
    if (source)
    {
        SetTeam(source->GetTeam());
        m_pos = source->GetPos();
    }
    SetAnimationByName("MedicParticle", true);
    SetColour(CColour(1.0f, 1.0f, 1.0f, 0.0f));
    SetDrawLayer(kDrawLayer);
}

CHealBot::~CHealBot() = default;

CEntity* CHealBot::GetSource() const
{
    return m_source.GetPtr();
}

bool CHealBot::GetIsInRange(const CEntity* source, const CEntity* e) const
{
    return IsDistLess(source->GetPos(), e->GetPos(), m_range + e->GetRadius());
}

float CHealBot::GetHealPriority(const CEntity* e, int heal)
{
    if (e->GetMaxHitPoints() <= 0)
        return 0.0f;
    const float covered = heal > 0 ? static_cast<float>(e->GetPendingHPChange()) / heal : 1.0f;
    const float uncovered = Clamp(1.0f - covered, 0.0f, 1.0f);
    return (1.0f - e->GetHPFraction()) * uncovered;
}

void CHealBot::SelectTarget(int heal)
{
    CEntity* source = GetSource();
    if (!source)
        return;
    SetTeam(source->GetTeam());

    CEntity* current = m_target.GetPtr();
    CEntity* best = current && NeedsHealing(*current) ? current : source;
    float bestScore = GetHealPriority(best, heal);

    static std::vector<CEntity*> candidates; // main thread only
    candidates.clear();
    m_world->GetSpatialGrid().QueryCircle(source->GetPos(), m_range, candidates);
    for (CEntity* e : candidates)
    {
        if (e == this || !e->GetIsFriendly(GetTeam()) || !e->GetNotable() || e->GetIsDead() ||
            e->GetIsImmuneTo(DT_HEAL) || e->GetHitPoints() >= e->GetMaxHitPoints() ||
            e->GetPendingHPChange() >= heal || !e->GetIsTargetable() || !GetIsInRange(source, e))
            continue;
        const float score = GetHealPriority(e, heal);
        if (score > bestScore)
        {
            best = e;
            bestScore = score;
        }
    }
    m_target.Set(best);
}

void CHealBot::Update(int dt)
{
    CEntity* source = GetSource();
    if (!source)
    {
        Kill();
        return;
    }
    const int heal = dt * kHealPerMs;

    if (m_retarget.Add(-dt))
    {
        SelectTarget(heal);
        const CEntity* chosen = m_target.GetPtr();
        m_retarget.SetValue(chosen && !NeedsHealing(*chosen) ? kRetargetHealthyMs : kRetargetHealingMs);
    }

    // Without a patient the bot drifts on as it last flew.
    CEntity* target = m_target.GetPtr();
    if (!target)
        return;

    const bool healing = NeedsHealing(*target);
    const float turns = healing ? kHealingTurnsPerSecond : kIdleTurnsPerSecond;
    m_orbitOffset.Rotate(TWO_PI * turns * dt / 1000.0f * m_orbitSpeed);
    m_orbitOffset.Normalize();
    m_orbitOffset *= (healing ? kHealingOrbit : kIdleOrbit) + target->GetRadius();
    m_vel = (target->GetPos() + m_orbitOffset - m_pos) / kCatchUpSeconds;

    // Others heal it enough this step already, or it wandered out of reach:
    // somebody else may need the bot more.
    if ((healing && target->GetPendingHPChange() >= heal) || !GetIsInRange(source, target))
    {
        m_target.Clear();
        SelectTarget(heal);
        return;
    }
    if (!healing)
        return;
    if (IsDistLess(m_pos, target->GetPos(), kHealReach))
    {
        target->Damage(-heal, DT_HEAL, source->GetHandleKey(), vect2f());
        CAudioEngine::GetInstance().PlaySoundEventAt(
            GetTeam() == GetPlayerTeam() ? "HealBotHeal" : "AlienBotHeal", m_pos);
    }
}

void CHealBot::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    world->GetRoles().Register(ER_HEAL_BOT, this);
    IEffectSpawner* effects = world->GetServices().Find<IEffectSpawner>();
    if (!effects)
        return;
    const char* colour = GetTeam() == GetPlayerTeam() ? "HealBotSparkleHuman" : "HealBotSparkleAlien";
    if (CEntity* trail = effects->Make(LastingRequest::MedicTrail(this, colour)))
        world->AddEntity(trail, false);
}
