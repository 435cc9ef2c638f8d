/*
 * Steers a small robot with a saw that either keeps to a post or chases one enemy. Each Update
 * picks a goal point, turns it into a velocity and then adds the push from overlapping entities.
 * The target is kept as a handle key, zero meaning none, and looked up afresh every tick. It can
 * be set by the search, by an attacker in Damage or by an enemy that blocks the way.
 */
#include "human/SpiderBot.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/WeaponSaw.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/MutationManager.h"
#include "world/core/SpatialGrid.h"
#include "world/queries/TargetFilter.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kRadius = 0.35f;
constexpr int kDrawLayer = 16;
constexpr float kMass = 1.0f;
constexpr float kProximityRange = 5.0f;
constexpr float kMaxSpeed = 15.0f;
// Close to its target it may dash at six times the speed.
constexpr float kDashSpeed = 6.0f * kMaxSpeed;
// Used twice: as the distance to the goal within which a dash is allowed, and as the margin of the
// separation query.
constexpr float kDashReach = 6.0f;
// It stops this share of its reach short of the target's rim.
constexpr float kApproach = 0.8f;
constexpr float kSeparationStrength = 6.0f;
constexpr float kSeparationSlack = 0.1f;
constexpr float kBlockedSpeed = 0.1f;
// Threats this close count as the most dangerous.
constexpr float kCloseThreatSq = 64.0f;
constexpr int kBulletArmour = 300;
constexpr float kGuardReach = 2.0f * CSpiderBot::kRange;

constexpr float kDebrisSize = 2.0f;
constexpr float kBlastRadius = 7.0f;
constexpr int kBlastDamage = 6300;
constexpr float kBlastImpulse = 60.0f;

// In degrees. atan2 is negative below the x axis, so (0, -1) turns from -90 into 270; a vector
// straight along positive x gives 360, not 0.
float Heading(const vect2f& v)
{
    float angle = std::atan2(v.y, v.x);
    if (v.y <= 0.0f)
        angle += TWO_PI;
    return angle * 360.0f / TWO_PI;
}
} // namespace

CSpiderBot::CSpiderBot(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_post(position), m_goal(position), m_proximity(this, kProximityRange),
      m_orbitClockwise(CRandomGenerator::GetInstance().GetCoinFlip())
{
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetDrawLayer(kDrawLayer);
    SetTeam(TEAM_BLUE);
    SetFlag(true, EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    SetMass(kMass);
    SetMaxHitPoints(kHitPoints);
    const bool rust = GetIsRustActive();
    SetImmunity(DT_POISON, !rust);
    SetImmunity(DT_POISON_TICK, !rust);
    SetImmunity(DT_HEAL, true);
    SetNotable(true);
    SetAnimationByName("SpiderBot", true);
    // Last, after the circling side is drawn: the saw draws its own angle.
    m_weapon = std::make_unique<CWeaponSaw>(this);
}

// Defined here because the header only forward declares CWeaponSaw, and unique_ptr needs the full
// type to delete it.
CSpiderBot::~CSpiderBot() = default;

bool CSpiderBot::GetIsRustActive() const
{
    const IMutationManager* mutations = m_world ? m_world->GetServices().Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(ZU_RUST);
}

CEntity* CSpiderBot::FindTarget(float range, CTargetFilter& filter)
{
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(m_pos, range, around);
    CEntity* best = nullptr;
    float bestScore = 0.0f;
    float bestDistSq = 0.0f;
    for (CEntity* candidate : around)
    {
        if (candidate == this || candidate->GetIsFriendlyWith(this) || !candidate->GetNotable() ||
            candidate->GetIsInvisible() || candidate->GetBuilding() || candidate->GetIsDead())
            continue;
        const float distSq = DistanceSqTo(candidate->GetPos());
        const float reach = range + candidate->GetRadius();
        if (distSq > reach * reach)
            continue;
        // Threat decides and distance only breaks ties. The argument is 1 within 8 units (64
        // squared units) and 0 beyond.
        const float score = candidate->GetThreat(distSq < kCloseThreatSq ? 1.0f : 0.0f);
        if (best && !(score > bestScore || (score == bestScore && distSq < bestDistSq)))
            continue;
        // Asked last, and only about a candidate that would take the lead; a refusal leaves the
        // previous best standing.
        if (!filter.IsAcceptable(candidate, distSq, candidate->GetThreat(1.0f)))
            continue;
        best = candidate;
        bestScore = score;
        bestDistSq = distSq;
    }
    return best;
}

vect2f CSpiderBot::GetSeparation(CEntity*& blocker)
{
    blocker = nullptr;
    std::vector<CEntity*> around;
    m_world->GetSpatialGrid().QueryCircle(m_pos, GetRadius() + kDashReach, around);
    vect2f push;
    for (CEntity* other : around)
    {
        if (other == this || !other->GetNotable())
            continue;
        const vect2f d = other->GetPos() - m_pos;
        const float reach = GetRadius() + other->GetRadius();
        const float distSq = d.LengthSq();
        if (distSq >= reach * reach)
            continue;
        const float dist = std::sqrt(distSq);
        // Two on one point push apart along any line rather than none.
        const vect2f away = dist > 0.0f ? d / dist : vect2f(1.0f, 0.0f);
        // Radii summing to 1 at a distance of 0.8 give 0.2 + 0.1 = 0.3, which Update multiplies by
        // 6 into a speed of 1.8.
        push -= away * (reach - dist + kSeparationSlack);
        blocker = other;
    }
    return push;
}

void CSpiderBot::Update(int dt)
{
    CEntity::Update(dt);
    // The velocity is rebuilt from zero each tick, so earlier pushes do not add up.
    m_vel = vect2f();
    const bool rust = GetIsRustActive();
    SetImmunity(DT_POISON, !rust);
    SetImmunity(DT_POISON_TICK, !rust);

    m_weapon->UpdateCooldown(dt);
    m_proximity.Update(dt);
    m_holdTimer.Add(-dt);

    // Without a target it searches every tick; with one, the timer decides. A search that finds
    // nothing keeps the present target, so an attacker beyond the 15 units is not dropped for
    // being far away.
    const bool search = m_target == 0 || m_retargetTimer.Add(-dt);
    if (search)
    {
        CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
        if (CEntity* found = FindTarget(kRange, filter))
            m_target = found->GetHandleKey();
        m_retargetTimer.SetValue(m_retargetTimer.GetMaximum());
    }

    CEntity* target = GetEntityByHandleKey(m_target);
    if (target)
    {
        vect2f toTarget = target->GetPos() - m_pos;
        const float length = toTarget.Length();
        const vect2f unit = length > 0.0f ? toTarget / length : vect2f();
        // Measured from the target's centre: radius 1 and weapon range 1 stop it 1.6 units away. A
        // robot already nearer gets a goal behind it and backs off.
        m_goal = target->GetPos() - unit * ((target->GetRadius() + m_weapon->GetRange()) * kApproach);
    }
    else if (m_target != 0)
    {
        // The key no longer resolves. The old goal stands for this tick, and the next one searches
        // at once.
        m_target = 0;
        m_retargetTimer.SetValue(0);
    }
    else
    {
        m_goal = m_holdTimer.IsZero() ? m_post : m_pos;
    }

    vect2f aim = m_goal;
    if (!target && m_orbitRadius > 0.0f)
    {
        const vect2f out = m_pos - m_goal;
        const float length = out.Length();
        const vect2f n = length > 0.0f ? out / length : vect2f(1.0f, 0.0f);
        vect2f side(-n.y, n.x);
        if (m_orbitClockwise)
            side = -side;
        // The nearest point of the circle plus one unit along its tangent. It moves on with the
        // robot every tick, so the robot keeps circling instead of arriving.
        aim = m_goal + n * m_orbitRadius + side;
    }

    const vect2f diff = aim - m_pos;
    const float distance = diff.Length();
    float cap = kMaxSpeed;
    if (target)
    {
        if (m_weapon->GetIsReady() && m_weapon->GetIsInRange(target) && m_weapon->AimAndFire(dt, target))
            SetArmed(false);
        // Speed is ten times the distance, up to the cap: 6 units from the goal a dash gives 60
        // instead of 15, while at 1 unit both give 10.
        if (distance <= kDashReach)
            cap = kDashSpeed;
        m_holdTimer.SetValue(m_holdTimer.GetMaximum());
    }
    if (distance > 0.0f)
        m_vel = diff / distance * Clamp(distance * 10.0f, 0.0f, cap);
    // At rest the heading is that of no direction: 360 degrees.
    m_angle = Heading(m_vel);

    // Added after the heading is taken, so being pushed turns neither the robot nor its saw.
    CEntity* blocker = nullptr;
    m_vel += GetSeparation(blocker) * kSeparationStrength;
    // Drive and push nearly cancel, so the robot is stuck against an enemy; that enemy becomes the
    // target without asking the filter.
    if (blocker && m_vel.Length() < kBlockedSpeed && !blocker->GetIsFriendlyWith(this) &&
        !blocker->GetBuilding())
        m_target = blocker->GetHandleKey();

    m_weapon->SetAngle(m_angle);
}

bool CSpiderBot::Damage(int amount, int type, int attackerKey, const vect2f&)
{
    // 1000 becomes 700; 301 or less becomes 1.
    if (type == DT_NORMAL)
        amount = std::max(1, amount - kBulletArmour);
    if (m_target == 0)
    {
        CEntity* attacker = GetEntityByHandleKey(attackerKey);
        // The 30 units are measured from the post, not from the robot.
        if (attacker && IsDistLess(attacker->GetPos(), m_post, kGuardReach) && !attacker->GetBuilding())
            m_target = attackerKey;
    }
    return CEntity::Damage(amount, type, attackerKey, vect2f());
}

void CSpiderBot::Kill()
{
    // Keeps a second call from setting off another blast.
    if (!GetIsDead())
    {
        if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        {
            effects->Spill(SpillRequest::Debris("StructDebris", m_pos, kDebrisSize, true));
            effects->Blast(BlastRequest::Explosion(GetHandleKey(), GetTeam(), m_pos, kBlastRadius,
                                                   kBlastDamage, kBlastImpulse, DT_GRENADE));
        }
    }
    CAudioEngine::GetInstance().PlaySoundEventAt("RobotDeath", m_pos);
    CEntity::Kill();
}
