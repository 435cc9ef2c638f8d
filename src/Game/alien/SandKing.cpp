/*
 * Runs a guardian alien that holds a home place near a base: it chases and shoots threats,
 * retreats when hurt and heals in a cocoon. Threats arrive through OnThreatNearby, or through
 * GuardAgainst after a hit, and pass one filter, ConsiderThreat, before SetTarget takes them.
 * Update is a state machine that picks a goal in m_moveTarget; a steering stage shared by the
 * states then turns it into velocity, heading and animation. A chase is given up by setting
 * m_target to 0, which the next Update answers by resuming the path. Damage reads the state as
 * well, since hits count for more during a rest.
 */
#include "alien/SandKing.h"

#include "alien/Bulwark.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityFactory.h"
#include "world/contracts/GuardianBase.h"
#include "world/contracts/HumanForces.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/StatManager.h"
#include "world/queries/TargetFilter.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr float kSpeed = 15.0f;
constexpr int kTallyDrainMs = 5000;
constexpr float kAlertRadius = 40.0f;
constexpr float kBurnSeconds = 0.5f;
constexpr float kSelectionRing = 2.0f;
constexpr int kDrawLayer = 8;
constexpr float kExecuteThreshold = 0.8f;
constexpr float kRestingExecuteThreshold = 2.0f;
constexpr float kAwakeExecuteThreshold = 0.6f;
constexpr int kRangedCooldownMs = 2500;
constexpr float kRangedReach = 28.0f;
constexpr int kMeleeCooldownMs = 2000;
constexpr float kMeleeReach = 0.75f;
// A close threat (this share of the reach) may replace the target once the
// last change is kRetargetMs old.
constexpr float kCloseShare = 1.2f;
constexpr int kRetargetMs = 3000;
constexpr float kRetreatStep = 0.05f;
constexpr float kAtBaseRange = 15.0f;
constexpr float kAtHomeRange = 1.0f;
constexpr int kCocoonWaitMs = 10000;
// The cocoon lasts (wounds x kHealMs - kCocoonLeadMs); none below kMinCocoonMs.
constexpr float kCocoonLeadMs = 800.0f;
constexpr float kMinCocoonMs = 500.0f;
constexpr float kCocoonStrengthPerWound = 0.2f;
constexpr float kRaycastWidthShare = 0.9f;
constexpr float kSkipAheadRadii = 20.0f;
constexpr float kArrivalRadii = 0.25f;
// Steering: how hard it speeds up along its way and damps drift sideways.
constexpr float kAlongGain = 1.5f;
constexpr float kSideGain = 5.0f;
constexpr float kBrakeDistance = 0.1f;
constexpr float kMinTurnRate = 50.0f;
constexpr float kMaxTurnRate = 500.0f;
constexpr float kTurnPerDegree = 1.0f / 0.05f;
// Below this squared speed it turns to face its target to fire.
constexpr float kStillSpeedSq = 4.0f;
constexpr int kSpikesPerVolley = 4;
constexpr float kVolleySpread = 0.1f;
constexpr int kMediumSpike = 1;
constexpr float kSpikePoison = 0.15f;
constexpr int kSplashMs = 300;
constexpr float kPuffSize = 0.5f;
constexpr float kPuffDecalChance = 0.2f;
constexpr float kDeathAmmoChance = 0.3f;
constexpr float kDeathSplashSize = 1.0f;
constexpr int kFountainLayer = 7;
constexpr int kMaxSpikeHit = 2000;

// The zero vector stays zero here, so callers may pass the difference of two equal positions.
vect2f Normalized(vect2f v)
{
    return v.LengthSq() > 0.0f ? v.Normalize() : vect2f();
}
} // namespace

// Starts with 1 hit point and at rest, so a new guardian has to heal before it takes on threats.
// The order matters: StartResting reads the hit points to size the cocoon, and the range ring
// takes its radii from SetRanged and m_alertRadius. The retreat threshold is drawn between 0.5 and
// 0.7, so guardians withdraw at different health.
CSandKing::CSandKing(IEntityWorld* world, const vect2f& position)
    : CBaseZombie(world, position),
      m_retreatThreshold(CRandomGenerator::GetInstance().GetRangeBell(2, 0.5f, 0.7f)), m_home(position),
      m_rangeRing(this)
{
    m_hitPoints = CClampedCounter(kMaxHitPoints, 1);
    m_speed = kSpeed;
    SetPoisonPeriod(kTallyDrainMs);
    m_alertRadius = kAlertRadius;
    SetBurnDuration(kBurnSeconds);
    SetImmunity(DT_GRENADE, false);
    m_mass = 0.0f;
    m_shadowOffset = 0.9f;
    m_shadowAlpha = 0.6f;
    SetRanged(true);
    StartResting();
    m_ringRadius = kSelectionRing;
    m_drawLayer = kDrawLayer;
    SetAnimationByName("SandkingZombieIdle", true);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    m_rangeRing.UseAltColours();
    m_rangeRing.SetSecondaryRadius(m_alertRadius);
    m_rangeRing.SetPrimaryRadius(m_reach);
    // The member ring hides a base class pointer of the same name, hence the qualified name.
    CEntity::m_rangeRing = &m_rangeRing;
    SetExecuteThreshold(kExecuteThreshold);
    m_killCategory = KC_GUARDIAN;
}

// The member ring is destroyed before the base class destructors run, so the pointer to it is
// cleared first.
CSandKing::~CSandKing()
{
    CEntity::m_rangeRing = nullptr;
}

void CSandKing::SetGuardianBase(CEntity* base)
{
    m_guardianBase.Set(base);
}

// Gives null both when there is no base and when the base is some other kind of entity.
CGuardianBase* CSandKing::GetGuardianBase() const
{
    return dynamic_cast<CGuardianBase*>(GetBase());
}

// The new timer starts full, so a change of mode costs a whole cooldown before the next attack:
// 2500 ms ranged, 2000 ms in melee. Melee also drops the sideways offset, so the chase heads
// straight for the target.
void CSandKing::SetRanged(bool ranged)
{
    if (ranged)
    {
        m_attackTimer = CClampedCounter(kRangedCooldownMs, kRangedCooldownMs);
        m_reach = kRangedReach;
    }
    else
    {
        m_attackTimer = CClampedCounter(kMeleeCooldownMs, kMeleeCooldownMs);
        m_reach = kMeleeReach;
        m_strafe = 0.0f;
    }
    m_ranged = ranged;
}

// For a threat that may be farther off than the alert radius, such as the source of a hit: FLT_MAX
// lifts that limit, while the guard range around the base still holds. A guardian that already has
// a target ignores it.
void CSandKing::GuardAgainst(CEntity* threat)
{
    if (m_target == 0)
        ConsiderThreat(threat, FLT_MAX);
}

void CSandKing::OnThreatNearby(CEntity* threat)
{
    ConsiderThreat(threat, m_alertRadius);
}

// The threat must not be null. A present target gives way only to a threat with a higher
// invulnerability fade factor, or to one within 1.2 times the reach (33.6 units when ranged) once
// 3000 ms have passed since the last SetTarget. That delay stops two close enemies from swapping
// the target back and forth.
void CSandKing::ConsiderThreat(CEntity* threat, float range)
{
    const bool close = m_retargetTimer.IsZero() && IsDistLess(threat->GetPos(), m_pos, kCloseShare * m_reach);
    if (CEntity* current = GetEntityByHandleKey(m_target))
    {
        const bool lessProtected =
            threat->GetInvulnerabilityFadeFactor() > current->GetInvulnerabilityFadeFactor();
        if (!lessProtected && !close)
            return;
    }
    if (CEntity* base = GetBase())
        if (!IsDistLess(threat->GetPos(), base->GetPos(), kGuardRange))
            return;
    // A retreat or a rest is not broken off for a new threat, however near it is.
    if (m_state == ZS_RETURNING || m_state == ZS_RESTING)
        return;
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_damageType);
    if (threat->HasFlag(EF_SHOOTABLE) && GetIsValidTarget(threat, range, filter, false))
        SetTarget(threat->GetHandleKey());
}

// Restarts the retarget delay even for an unchanged target, but works out the approach and tells
// the base only on a real change. Code that merely drops a target writes 0 to m_target and skips
// all this.
void CSandKing::SetTarget(int handleKey)
{
    const int previous = m_target;
    CBaseZombie::SetTarget(handleKey);
    m_retargetTimer.SetValue(kRetargetMs);
    if (handleKey == previous)
        return;
    CEntity* target = GetEntityByHandleKey(handleKey);
    CEntity* base = GetBase();
    if (base && target)
    {
        if (CGuardianBase* guardians = GetGuardianBase())
            guardians->UpdateGuardians(target);
        // Measures how far the home place lies to the side of the line from base to target, and
        // doubles it. A home 3 units off the line gives a strafe of 6, and the sign tells the
        // side, so guardians with homes on opposite sides close in from opposite sides. A home on
        // the line gives 0 and a straight approach.
        const vect2f side = Normalized(target->GetPos() - base->GetPos()).Rotate90CW();
        m_strafe = 2.0f * side.Dot(m_home - base->GetPos());
    }
    if (IMarine* marine = AsMarine(target))
        marine->OnDetected(this);
}

// The wounded share times kHealMs is the time the healing in Update will take, and the cocoon is
// timed to end 800 ms sooner. None is made if it would last 500 ms or less, that is with no more
// than 1300 ms of healing left. Its strength grows with the wounds: 0.5 x 0.2 = 0.1 at half
// health. The target is forgotten with or without a cocoon.
void CSandKing::StartResting()
{
    m_state = ZS_RESTING;
    const float wounds = 1.0f - GetHPFraction();
    const float cocoonMs = wounds * kHealMs - kCocoonLeadMs;
    if (cocoonMs > kMinCocoonMs)
    {
        CBulwark* cocoon = new CBulwark(m_world, m_pos);
        cocoon->SetDuration(static_cast<int>(cocoonMs))
            ->SetStrength(wounds * kCocoonStrengthPerWound)
            ->SetOverUnder(false)
            ->SetOwner(this);
        m_world->AddEntity(cocoon, true);
        m_cocoon.Set(cocoon);
    }
    m_target = 0;
}

void CSandKing::OnAddedToWorld(IEntityWorld*)
{
    PlaySound("SandKingSpawned");
}

// Whenever the repath timer runs out, it tests the straight line to the current point. If a wall
// blocks it, a new path to the same end is sought. If the line is clear, the current point is
// within 20 radii and the next one can be seen, it skips ahead, which cuts corners. In the steps
// between these tests, coming within a quarter radius counts as arrival.
void CSandKing::FollowPath(int dt)
{
    const vect2f d = m_moveTarget - m_pos;
    const float skipAhead = kSkipAheadRadii * m_radius;
    const float arrival = kArrivalRadii * m_radius;
    CVectorMap& map = m_world->GetVectorMap();
    if (m_repathTimer.Add(-dt))
    {
        if (map.RaycastNoHitPoint(m_pos, m_moveTarget))
        {
            // With no path to renew the goal is given up, and the next Update leaves the moving or
            // returning state.
            if (m_path.IsEmpty())
                m_hasMoveTarget = false;
            else
                PathTo(m_path.GetPoint(m_path.GetPointCount() - 1));
        }
        else if (d.LengthSq() < skipAhead * skipAhead && m_pathIndex + 1 < m_path.GetPointCount() &&
                 !map.RaycastNoHitPoint(m_pos, m_path.GetPoint(m_pathIndex + 1)))
        {
            ++m_pathIndex;
            m_moveTarget = m_path.GetPoint(m_pathIndex);
        }
        m_repathTimer.SetValue(kRepathMs);
    }
    else if (d.LengthSq() < arrival * arrival)
    {
        ArriveAtPathPoint();
    }
}

// Turns at 20 degrees a second per degree of error, held between 50 and 500, so it slows as it
// lines up. An error of 10 degrees gives 200 a second, or 4 degrees in a 20 ms step; the limits
// take over below 2.5 and above 25 degrees. An error smaller than the step snaps to the heading,
// which prevents swinging past it.
void CSandKing::TurnTowards(float heading, int dt)
{
    const float diff = AlienAngleDiff(m_angle, heading);
    const float rate = Clamp(std::fabs(diff) * kTurnPerDegree, kMinTurnRate, kMaxTurnRate);
    const float step = static_cast<float>(dt) / 1000.0f * rate;
    if (std::fabs(diff) < step)
        m_angle = heading;
    else
        m_angle += diff > 0.0f ? -step : step;
}

// The order is fixed: timers, the decision to retreat, threat and rest bookkeeping, the state
// switch that sets the goal, then steering, turning and animation. It steps CEntity directly, not
// CBaseZombie, and runs down the attack timer itself.
void CSandKing::Update(int dt)
{
    CEntity::Update(dt);
    if (CEntity* fountain = m_bloodFountain.GetPtr())
        fountain->SetPos(m_pos);
    m_attackTimer.Add(-dt);
    m_retargetTimer.Add(-dt);

    CEntity* base = GetBase();
    const float health = GetHPFraction();
    // A retreat needs a base at least 15 units away; closer in, the guardian fights on. The
    // threshold drops by 0.05 each time, so one that first left at 0.6 of its health next leaves
    // at 0.55.
    if (m_state != ZS_RETURNING && m_state != ZS_RESTING && health < m_retreatThreshold && base &&
        !IsDistLess(m_pos, base->GetPos(), kAtBaseRange))
    {
        PathTo(m_home);
        m_retreatThreshold -= kRetreatStep;
        m_state = ZS_RETURNING;
    }

    // Wounds add up to 10 points to the threat set by the state. Half health adds 5, which gives
    // 155 at rest in a cocoon, 165 at rest without one, 85 idle and 115 otherwise.
    const float wounds = (1.0f - health) * 10.0f;
    switch (m_state)
    {
    case ZS_RESTING:
        SetBaseThreat(wounds + 150.0f + (m_cocoon.GetIsValid() ? 0.0f : 10.0f));
        break;
    case ZS_IDLE:
        SetBaseThreat(wounds + 80.0f);
        break;
    default:
        SetBaseThreat(wounds + 110.0f);
        break;
    }

    // Ten unbroken seconds of being idle and hurt lead to a rest; a step in another state or at
    // full health starts the wait over.
    if (m_state == ZS_IDLE && GetHitPoints() < GetMaxHitPoints())
    {
        if (m_cocoonTimer.Add(-dt))
            StartResting();
    }
    else
    {
        m_cocoonTimer.SetValue(kCocoonWaitMs);
    }
    m_splashTimer.Add(-dt);
    SetExecuteThreshold(m_state == ZS_RESTING ? kRestingExecuteThreshold : kAwakeExecuteThreshold);

    CEntity* target = nullptr;
    switch (m_state)
    {
    case ZS_MOVING:
    case ZS_RETURNING:
        // Without a goal the walk is over: a retreat then ends in a rest, an ordinary move in
        // idling.
        if (m_hasMoveTarget)
        {
            FollowPath(dt);
        }
        else if (m_state == ZS_RETURNING)
        {
            // Poison would eat the healing: it waits it out on its feet.
            if (!GetIsPoisoned())
                StartResting();
        }
        else
        {
            m_state = ZS_IDLE;
            m_repathTimer.SetValue(0);
        }
        break;
    case ZS_CHASING:
        target = GetEntityByHandleKey(m_target);
        if (target && target->GetNotable())
        {
            // The leash and the wall test run at intervals, not in every step. They clear only
            // m_target; the local target stays set for the rest of this step, so a last shot is
            // still possible, and the next step goes back to moving. The thick ray, 0.9 of the
            // radius, asks for room to pass and not just for a line of sight.
            if (m_repathTimer.Add(-dt))
            {
                if (base && !IsDistLess(target->GetPos(), base->GetPos(), kLeashRange))
                    m_target = 0;
                else if (m_world->GetVectorMap().ThickRaycast(m_pos, target->GetPos(),
                                                              kRaycastWidthShare * m_radius))
                    m_target = 0;
                m_repathTimer.SetValue(kRepathMs);
            }
            // The goal lies m_strafe units beside the target, measured across the line of
            // approach, and is renewed each step as both move.
            m_moveTarget = target->GetPos() + Normalized(target->GetPos() - m_pos).Rotate90CW() * m_strafe;
        }
        else
        {
            target = nullptr;
            m_state = ZS_MOVING;
            m_target = 0;
            ResumePath();
        }
        break;
    case ZS_RESTING:
    {
        // The product is formed in 64 bits, as hit points times milliseconds could outgrow an int.
        // The division drops fractions of a point.
        const int healed = static_cast<int>(static_cast<long long>(GetMaxHitPoints()) * dt / kHealMs);
        m_hitPoints.SetValue(std::min(GetHitPoints() + healed, GetMaxHitPoints()));
        if (GetHitPoints() >= GetMaxHitPoints())
        {
            // The rest may have begun away from home, so a guardian with a base walks back; one
            // without a base idles where it healed.
            if (base)
            {
                PathTo(m_home);
                m_state = ZS_MOVING;
            }
            else
            {
                m_state = ZS_IDLE;
            }
        }
        else
        {
            m_moveTarget = m_pos;
        }
        break;
    }
    default:
        // Brings a guardian back that has been moved 1 unit or more from its home.
        if (base && !IsDistLess(m_pos, m_home, kAtHomeRange))
        {
            PathTo(m_home);
            m_state = ZS_MOVING;
        }
        else
        {
            m_moveTarget = m_pos;
        }
        break;
    }

    const vect2f toGoal = m_moveTarget - m_pos;
    // The wanted speed is at most ten times the distance left, so at the full 15 the braking
    // starts 1.5 units out, and at 0.5 units the wanted speed is 5.
    float speed = std::min(m_speed, toGoal.Length() / kBrakeDistance);
    const vect2f dir = Normalized(toGoal);
    float heading = AlienHeading(m_vel);
    bool forceTurn = false;

    if (m_state == ZS_CHASING)
    {
        if (target && !GetIsFriendlyWith(target))
        {
            const float reach = m_reach + target->GetRadius();
            // Within reach it wants to stand still whether or not the attack is ready. It turns to
            // the target only when slower than 2 units a second; until then the heading follows
            // its movement.
            if (IsDistLess(m_pos, target->GetPos(), reach))
            {
                if (m_attackTimer.IsZero())
                {
                    Attack(target);
                    m_attackTimer.SetValue(m_attackTimer.GetMaximum());
                    SetAnimationByName("SandkingZombieAttack", true);
                }
                speed = 0.0f;
                if (m_vel.LengthSq() < kStillSpeedSq)
                {
                    heading = AlienHeading(target->GetPos() - m_pos);
                    forceTurn = true;
                }
            }
        }
        else
        {
            // A target that is gone has already changed the state in the switch above, so this
            // drops one that has become friendly.
            m_target = 0;
        }
    }
    if (m_state == ZS_IDLE)
        speed = 0.0f;

    const vect2f side(-dir.y, dir.x);
    // Splits the velocity into a part along the way and a part across it. Wanting 15 while moving
    // 5 along and 2 across gives 1.5 x 10 = 15 forwards and 5 x 2 = 10 against the drift, so a 20
    // ms step changes them by 0.3 and 0.2.
    const vect2f accel =
        dir * (kAlongGain * (speed - m_vel.Dot(dir))) + side * (kSideGain * -m_vel.Dot(side));
    m_vel += accel * (static_cast<float>(dt) / 1000.0f);

    if ((m_state == ZS_IDLE || m_state == ZS_RESTING) && m_vel.Length() < 0.1f && base)
    {
        // Idle it faces away from what it guards, resting towards it.
        heading = AlienHeading(base->GetPos() - m_pos) + (m_state == ZS_IDLE ? 180.0f : 0.0f);
        forceTurn = true;
    }
    // At 1 unit a second or less the velocity is a poor guide to facing, so the angle is kept
    // unless a heading was asked for above.
    if (m_vel.LengthSq() > 1.0f || forceTurn)
        TurnTowards(heading, dt);

    // The idle animation waits for the attack timer to run out, so it does not cut off the attack
    // animation of a guardian standing to shoot.
    if (m_state == ZS_RESTING)
        SetAnimationByName("SandkingZombieRest", false);
    else if (m_hasMoveTarget && dir != vect2f())
        SetAnimationByName("SandkingZombieWalk", false);
    else if (m_attackTimer.IsZero())
        SetAnimationByName("SandkingZombieIdle", false);

    // The test of m_ranged matters: calling SetRanged in each step would keep refilling the attack
    // timer.
    if (m_target == 0 && !m_ranged)
        SetRanged(true);
}

// Each spike gets its own aim point beside the target. The sideways offset is at most a tenth of
// the distance, so at 20 units a spike may be aimed 2 units wide, and the fan has the same angle
// at any range. Keeping to the cooldown is the caller's task.
bool CSandKing::Attack(CEntity* target)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    IEffectSpawner* effects = GetEffects();
    for (int i = 0; i < kSpikesPerVolley; ++i)
    {
        const vect2f d = target->GetPos() - m_pos;
        const vect2f aim =
            target->GetPos() + vect2f(d.y, -d.x) * (random.GetRange(-1.0f, 1.0f) * kVolleySpread);
        if (effects)
            effects->Launch(LaunchRequest::Spike(this, aim, kSpikeDamage, kMediumSpike, kSpikePoison, false));
    }
    PlaySound("SandKingShot");
    return true;
}

// Scales a hit in stages whose order counts: a third for most types, a cap for DT_NORMAL, five
// times during a rest, then the factor for the type. A DT_NORMAL hit of 9000 becomes 3000, is
// capped at 2000 and counts 10000 against a resting guardian. The blood that follows needs a hit
// the base class accepts with something left of it.
bool CSandKing::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    int c = amount;
    if (type != DT_POISON_TICK && type != DT_HEAL && type != DT_STASIS && type != DT_SQUAD_SHARE)
        c /= 3;
    if (type == DT_NORMAL)
        c = std::min(c, kMaxSpikeHit);
    if (m_state == ZS_RESTING && c > 0 && type != DT_POISON && type != DT_POISON_TICK)
        c *= 5;
    switch (type)
    {
    case DT_BURN:
    case kBlastDamageType:
        // Together with the general third this leaves a ninth.
        c /= 3;
        break;
    case DT_GRENADE:
        // The flat 600 comes off before the multiplying, so weak grenades do nothing: 1500 becomes
        // 500 and then 0, while 3000 becomes 1000 and then 400 x 20 = 8000. At rest the fivefold
        // is applied first, and the same 3000 gives 4400 x 20 = 88000.
        c = std::max(c - 600, 0) * 20;
        break;
    case DT_POISON:
        c /= 2;
        break;
    case DT_EXPLOSIVE:
        // Undoes the general third, apart from rounding.
        c *= 3;
        break;
    case DT_SNIPER:
        c = static_cast<int>(c * 1.9f);
        break;
    default:
        break;
    }
    // An unoccupied guardian turns on whoever hit it. This comes before the base class takes the
    // hit, so a hit it refuses can still draw the guardian, while one scaled down to 0 does not.
    if (m_state != ZS_CHASING && m_state != ZS_RETURNING && m_state != ZS_RESTING && m_target == 0 &&
        attackerKey != 0 && c > 0)
    {
        if (CEntity* attacker = GetEntityByHandleKey(attackerKey))
            GuardAgainst(attacker);
    }
    const bool took = CEntity::Damage(c, type, attackerKey, vect2f());
    if (!took || c <= 0)
        return took;

    IEffectSpawner* effects = GetEffects();
    // One fountain at a time: Update moves it along with the guardian, and a new one is made only
    // when the handle no longer holds the old.
    if (!m_bloodFountain.GetIsValid() && effects)
    {
        if (CEntity* fountain = effects->Spill(SpillRequest::BloodFountain(this)))
        {
            fountain->SetDrawLayer(kFountainLayer);
            m_world->AddEntity(fountain, false);
            m_bloodFountain.Set(fountain);
        }
    }
    // Limits the splashes to one per 300 ms, however fast the hits come; stasis damage makes none.
    if (!m_splashTimer.IsZero() || type == DT_STASIS)
        return took;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Lands 0.7 to 1.0 radii out along the hit's direction, swung by up to 45 degrees either way.
    // A hit without a direction puts it at the centre.
    vect2f splash = Normalized(direction) * (random.GetRange(0.7f, 1.0f) * m_radius);
    splash.Rotate(random.GetRange(-1.0f, 1.0f) * PI * 0.25f);
    if (effects)
        effects->Spill(SpillRequest::BloodPuff(m_pos + splash, kPuffSize, kPuffDecalChance, true));
    m_splashTimer.SetValue(kSplashMs);
    return took;
}

// The early return keeps a second kill from paying the reward and dropping ammunition again.
void CSandKing::Kill()
{
    if (GetIsDead())
        return;
    PlaySound("SandKingDeath");
    const CWorldServices& services = m_world->GetServices();
    const IMarineUpgradeManager* upgrades = services.Find<IMarineUpgradeManager>();
    // A missing upgrade manager counts as the upgrade being off. With it on, about three deaths in
    // ten leave a belt, and a factory that returns null leaves nothing.
    if (upgrades && upgrades->GetIsUpgradeActive(MU_DEATHAMMO) &&
        CRandomGenerator::GetInstance().GetBool(kDeathAmmoChance))
    {
        EntitySpawn spawn;
        spawn.world = m_world;
        spawn.position = m_pos;
        if (CEntity* belt = m_world->GetEntityFactory().Create("CAmmoBelt", spawn))
            m_world->AddEntity(belt, true);
    }
    if (IEffectSpawner* effects = GetEffects())
        effects->Spill(SpillRequest::AlienBloodSplash(m_pos, kDeathSplashSize));
    // The level's parameters set the reward, with 100 as the fallback.
    m_world->ChangeStat(ST_XENOCIDE_REWARD, m_world->GetLevelParams().GetFloat("KillReward_Tower", 100.0f));
    m_world->ChangeStat(ST_KILLED_TOWERS, 1.0f);
    CEntity::Kill();
}
