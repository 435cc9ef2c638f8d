/*
 * Steps one mobile alien through two passes that must agree. ThreadedUpdate samples the
 * neighbours, forecasts what the coming Update will steer by and works out a steering from it;
 * Update then settles target, path, strike and threat, and takes that steering only if its own
 * input turns out the same. Both passes share WalkingSpeed and Steer, and a change to Update's
 * choice of move target has to be mirrored in ForecastSteeringInput. Targets come in through
 * OnThreatNearby and SetTarget. One repath timer paces the chase's sight checks, the shortcuts
 * along the path and the re-planning at walls.
 */
#include "alien/BaseZombie.h"

#include "alien/AlienMutations.h"
#include "alien/Bulwark.h"
#include "alien/SeparationQuery.h"
#include "audio/AudioEngine.h"
#include "effects/ParticleDetail.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/TextureManager.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityConstants.h"
#include "world/contracts/MutationManager.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/StatManager.h"
#include "world/queries/TargetFilter.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kDrawLayer = 7;
constexpr float kShadowOffset = 0.4f;
constexpr float kDamageLimiterRate = 20000.0f;
constexpr int kSpareMs = 1000;
constexpr int kNeighbourMs = 54;
// While it closes in on a target an alien looks only at what it touches.
constexpr float kChaseQueryRadius = 0.5f;
// An alien that averages 12 neighbours waits 120 ms for its next query, so the cost per alien
// falls as the crowd around it thickens.
constexpr int kQueryMsPerNeighbour = 10;
constexpr float kDropDistanceFactor = 1.2f;
// Both distances scale with the body: at the radius of 0.45 a shortcut is tried within 9 units of
// the path point, and the point counts as reached within 0.1125.
constexpr float kSkipAheadRadii = 20.0f;
constexpr float kArrivalRadii = 0.25f;
constexpr float kBaseThreat = 10.0f;
constexpr float kInReachThreatScale = 190.0f;
constexpr float kPushOutWeight = 6.0f;
constexpr float kTurnDegreesPerSecond = 200.0f;
constexpr float kSnapDegrees = 10.0f;
constexpr float kThreatReachMargin = 1.0f;
// The speed charge of a fresh alien under the walking-speed mutation.
constexpr int kChargeMs = 8000;
constexpr float kChargeSpeed = 6.0f;
// Bone drops under the death-bones mutation.
constexpr float kBoneDropChance = 0.001f;
constexpr float kBoneDropClearance = 3.5f;
constexpr int kBoneDropMinMs = 45000;
constexpr int kBoneDropMaxMs = 55000;
constexpr float kBoneDropStrength = 0.1f;
// Bigger aliens leave bigger debris and stains.
constexpr int kLargeAlienHitPoints = 29400;

int DrawPhase(int maximum)
{
    // A random starting value spreads the timers of aliens spawned together, so their queries and
    // raycasts do not all fall on the same step.
    return CRandomGenerator::GetInstance().GetRangeInt(0, maximum);
}

CClampedCounter DrawLifetime()
{
    const int lifetime = CRandomGenerator::GetInstance().GetRangeInt(120, 180) * 1000;
    return CClampedCounter(lifetime, lifetime);
}

vect2f Normalized(vect2f v)
{
    // A zero vector stays zero instead of being divided by its length; Steer relies on this for an
    // alien that has nowhere to go.
    return v.LengthSq() > 0.0f ? v.Normalize() : vect2f();
}

const CWorldServices* ServicesOf(IEntityWorld* world)
{
    return world ? &world->GetServices() : nullptr;
}

bool IsMutationActive(IEntityWorld* world, int mutation)
{
    // A world without the service, or no world at all, counts as the mutation being off.
    const CWorldServices* services = ServicesOf(world);
    const IMutationManager* mutations = services ? services->Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(mutation);
}

bool IsCaptureAlertActive(IEntityWorld* world)
{
    const CWorldServices* services = ServicesOf(world);
    const IAttackDirector* director = services ? services->Find<IAttackDirector>() : nullptr;
    return director && director->GetIsCaptureAlertActive();
}

// The walking speed of an alien of this age and health: a fresh, unhurt one
// charges under the walking-speed mutation while the marines' capture alert
// lasts.
float WalkingSpeed(IEntityWorld* world, float speed, int age, bool unhurt)
{
    if (age < kChargeMs && unhurt && IsMutationActive(world, ZU_WALK_SPEED) && IsCaptureAlertActive(world))
    {
        // The tenth power holds the bonus nearly full and drops it late: about 5.99 at 4000 ms,
        // 3.9 at 7200 ms and 0 at 8000 ms, so the speed does not jump when the charge ends.
        const float a = static_cast<float>(age) / kChargeMs;
        speed += (1.0f - std::pow(a, 10.0f)) * kChargeSpeed;
    }
    return speed;
}
} // namespace

float AlienHeading(const vect2f& v)
{
    float degrees = std::atan2(v.y, v.x) * RAD2DEG;
    if (!(v.y > 0.0f))
        degrees += 360.0f;
    return degrees;
}

float AlienAngleDiff(float from, float to)
{
    // The sign tells the way to turn: from 350 to 10 gives 340, then -20, and TurnTowards adds
    // degrees on a negative result. The loops also take angles several turns apart, which matters
    // because the facing is not wrapped while it turns.
    float diff = from - to;
    while (diff >= 360.0f)
        diff -= 360.0f;
    while (diff <= 0.0f)
        diff += 360.0f;
    if (diff > 180.0f)
        diff -= 360.0f;
    return diff;
}

// The draws run in the order in which the class declares these members, not in the order of this
// list. Moving a member there, or adding a draw, shifts the later values taken from the shared
// generator.
CBaseZombie::CBaseZombie(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_repathTimer(kRepathMs, DrawPhase(kRepathMs)),
      m_spareTimer(kSpareMs, DrawPhase(kSpareMs)), m_lifeTimer(DrawLifetime()),
      m_neighbourTimer(kNeighbourMs, DrawPhase(kNeighbourMs)),
      m_separationRadius(CRandomGenerator::GetInstance().GetRange(1.0f, 2.5f)),
      m_alertRadius(CRandomGenerator::GetInstance().GetRange(20.0f, 40.0f)), m_rings(this)
{
    m_radius = kRadius;
    m_drawLayer = kDrawLayer;
    m_shadowOffset = kShadowOffset;
    m_pos = position;
    SetTeam(TEAM_RED);
    SetFlag(true, kAlienCreatureFlags);
    m_mass = 1.0f;
    SetNotable(true);
    m_statusRings = &m_rings;
    m_killCategory = KC_MOBILE;
    SetDamageLimiterRate(kDamageLimiterRate);
    SetImmunity(DT_GRENADE, true);
}

CBaseZombie::~CBaseZombie()
{
    // m_rings is destroyed before the CEntity part of the object, so the base must not be left
    // pointing at it.
    m_statusRings = nullptr;
}

// The base has no strike of its own; returning false keeps Update from starting the cooldown and
// the attack animation.
bool CBaseZombie::Attack(CEntity*)
{
    return false;
}

void CBaseZombie::SetTarget(int handleKey)
{
    // A key of 0 clears the target but leaves the state alone; a chasing alien goes back to its
    // path in the next Update that finds no valid target.
    m_target = handleKey;
    if (handleKey != 0)
        m_state = ZS_CHASING;
}

void CBaseZombie::SetAnimationSet(const char* name)
{
    m_animSetName = name;
    CTextureManager& textures = CTextureManager::GetInstance();
    m_idleAnim = textures.GetAnimation(m_animSetName + "Idle");
    m_attackAnim = textures.GetAnimation(m_animSetName + "Attack");
    m_walkAnim = textures.GetAnimation(m_animSetName + "Walk");
    SetAnimation(m_idleAnim, true);
}

void CBaseZombie::SetMoveTarget(const vect2f& point)
{
    // The path and its index stay as they are: without a path the walk ends on arrival, while with
    // one the alien goes on to the path's next point.
    m_moveTarget = point;
    m_hasMoveTarget = true;
}

void CBaseZombie::SetPath(const CPath& path)
{
    m_path = path;
    m_pathIndex = 0;
    // An empty path, as when no way is found, stops the alien where it stands rather than leaving
    // it the old move target.
    if (m_path.IsEmpty())
    {
        m_hasMoveTarget = false;
        m_moveTarget = m_pos;
    }
    else
    {
        m_hasMoveTarget = true;
        m_moveTarget = m_path.GetPoint(0);
    }
}

void CBaseZombie::PathTo(const vect2f& point)
{
    SetPath(m_world->GetVectorMap().FindPath(m_pos, point));
}

void CBaseZombie::SetDefenderAlertRadius()
{
    m_alertRadius = kDefenderAlertRadius;
}

void CBaseZombie::SpawnMeleeSwipe()
{
    const CWorldServices* services = ServicesOf(m_world);
    IEffectSpawner* effects = services ? services->Find<IEffectSpawner>() : nullptr;
    if (!effects)
        return;
    const vect2f at = m_pos + MakePolar(0.5f, m_angle * DEG2RAD);
    if (CEntity* swipe = effects->Flash(FlashRequest::MeleeSwipe(at, m_angle, "AlienMeleeSwipe")))
        m_world->AddEntity(swipe, false);
}

CEntity* CBaseZombie::GetValidTarget() const
{
    // The forecast calls this on worker threads as well, so it must only read.
    CEntity* target = GetEntityByHandleKey(m_target);
    if (!target || !target->GetNotable() || GetIsFriendlyWith(target))
        return nullptr;
    return target;
}

void CBaseZombie::ResumePath()
{
    // The chase overwrote the move target but not the index, so the index alone leads back. A bare
    // move target without a path is not restored: the alien stops.
    if (m_pathIndex < m_path.GetPointCount())
    {
        m_hasMoveTarget = true;
        m_moveTarget = m_path.GetPoint(m_pathIndex);
    }
    else
    {
        m_hasMoveTarget = false;
    }
}

IEffectSpawner* CBaseZombie::GetEffects() const
{
    const CWorldServices* services = ServicesOf(m_world);
    return services ? services->Find<IEffectSpawner>() : nullptr;
}

void CBaseZombie::ArriveAtPathPoint()
{
    // At the end the index equals the point count, 3 for a path of three points, which also keeps
    // ResumePath from starting a finished path again.
    ++m_pathIndex;
    if (m_pathIndex < m_path.GetPointCount())
    {
        m_moveTarget = m_path.GetPoint(m_pathIndex);
    }
    else
    {
        m_hasMoveTarget = false;
        m_vel = vect2f();
    }
}

bool CBaseZombie::GetIsMutationActive(int mutation) const
{
    return IsMutationActive(m_world, mutation);
}

void CBaseZombie::PlaySound(const char* name) const
{
    CAudioEngine::GetInstance().PlaySoundEventAt(name, m_pos);
}

void CBaseZombie::TurnTowards(float heading, int dt)
{
    // A step of 16 ms turns by 3.2 degrees. Below 10 degrees the facing snaps to the heading, so
    // steps of up to 50 ms cannot overshoot and swing back and forth.
    const float diff = AlienAngleDiff(m_angle, heading);
    if (std::fabs(diff) < kSnapDegrees)
        m_angle = heading;
    else
        m_angle += (diff < 0.0f ? 1.0f : -1.0f) * static_cast<float>(dt) / 1000.0f * kTurnDegreesPerSecond;
}

void CBaseZombie::ThreadedUpdate(int dt, int workerIndex)
{
    if (m_neighbourTimer.Add(-dt))
    {
        // A chasing alien uses the small radius, so it still gets pushed off what it touches but
        // hardly spreads out from the rest.
        const float radius =
            m_state == ZS_CHASING && m_hasMoveTarget ? kChaseQueryRadius : m_separationRadius;
        CSeparationQuery query(this, workerIndex, radius);
        m_world->GetSpatialGrid().VisitCircle(m_pos, radius, query);
        m_pushOut = query.GetPushOut();
        m_separation = query.GetSeparation();
        // Only a separation longer than 1 is cut to length 1; a weaker one keeps its strength, so
        // a light crowd nudges less than a dense one.
        if (m_separation.LengthSq() > 1.0f)
            m_separation.Normalize();
        // A running average, nine parts old to one part new, with the fraction dropped: 10
        // averaged and 20 counted give 9 + 2 = 11, and so 110 ms to the next query.
        m_avgNeighbours = static_cast<int>(m_avgNeighbours * 0.9 + query.GetCount() * 0.1);
        m_neighbourTimer.Reset(kQueryMsPerNeighbour * m_avgNeighbours);
    }
    // The steering's arithmetic was a good part of a crowd's serial step:
    // worked out here for the input the Update will most likely have, it
    // leaves the Update a comparison.
    SteeringInput input;
    // This runs on each pass, even when no query was due, and after the query, because the plan is
    // built on the push-out and separation just written.
    m_hasSteeringPlan = ForecastSteeringInput(dt, input);
    if (m_hasSteeringPlan)
    {
        m_steeringPlanInput = SteeringForecast::Of(input);
        m_steeringPlan = Steer(input);
    }
}

bool CBaseZombie::ForecastSteeringInput(int dt, SteeringInput& input) const
{
    // The Update's own course, step for step, without its side effects.
    CClampedCounter life = m_lifeTimer;
    // The counters are stepped as copies, since only Update may advance the real ones. A maximum
    // of 0 means the alien has no limit to its life.
    if (life.GetMaximum() != 0 && life.Add(-dt))
        return false;
    CClampedCounter repath = m_repathTimer;
    repath.Add(-dt);

    vect2f moveTarget = m_moveTarget;
    bool standing = false;
    if (m_state == ZS_CHASING)
    {
        const CEntity* target = GetValidTarget();
        if (!target)
            return false;
        // The target may still move before this alien's Update runs; the inputs then differ and
        // the plan is dropped.
        moveTarget = target->GetPos();
        const vect2f away = m_pos - target->GetPos();
        const float reach = m_reach + target->GetRadius();
        standing = away.LengthSq() <= reach * reach;
    }
    else if (m_hasMoveTarget)
    {
        const float distanceSq = DistanceSqTo(m_moveTarget);
        const float skipAhead = kSkipAheadRadii * m_radius;
        const float arrival = kArrivalRadii * m_radius;
        // The order of the cases follows Update: with the timer at zero the shortcut is considered
        // before arrival, even when the alien already stands on the point.
        if (distanceSq < skipAhead * skipAhead && repath.IsZero())
        {
            // Whether it may skip ahead is the map's to say, in the Update.
            if (m_pathIndex + 1 < m_path.GetPointCount())
                return false;
        }
        else if (distanceSq < arrival * arrival && m_pathIndex + 1 < m_path.GetPointCount())
        {
            // On the last point there is nothing to advance to, and the old move target stays in
            // the forecast, just as Update leaves it for that step.
            moveTarget = m_path.GetPoint(m_pathIndex + 1);
        }
    }
    else
    {
        moveTarget = m_pos;
    }

    input.towards = moveTarget - m_pos;
    input.pushOut = m_pushOut;
    input.separation = m_separation;
    // The age comes from the copy already stepped by dt, as in Update. Taken from m_lifeTimer it
    // would lag by one step, and during a charge the speeds would not match.
    input.speed = WalkingSpeed(m_world, m_speed, life.GetMaximum() - life.GetValue(),
                               GetHitPoints() == GetMaxHitPoints());
    input.mass = m_mass;
    input.standing = standing ? 1.0f : 0.0f;
    return true;
}

CBaseZombie::Steering CBaseZombie::Steer(const SteeringInput& input)
{
    vect2f dir = input.standing != 0.0f ? vect2f() : Normalized(input.towards);
    // Slide along the crowd instead of pushing into it.
    if (input.pushOut.LengthSq() > 0.0f)
    {
        // The push-out points away from the crowd, so a negative dot product is the part of the
        // walk that presses into it. Walking (1, 0) against a normal of (-0.6, 0.8) gives -0.6;
        // taking that part out leaves (0.64, 0.48).
        const vect2f normal = Normalized(input.pushOut);
        const float into = normal.Dot(dir);
        if (into < -CSeparationQuery::kFloatEpsilon)
            dir -= normal * into;
    }
    // Brings the shortened direction back to full length, (0.8, 0.6) in that case, so sliding
    // costs no speed. An alien heading straight into the push-out is left with no direction and
    // does not walk.
    dir = Normalized(dir);

    Steering steering;
    // Mass divides only what the crowd adds, not the alien's own walk: at mass 2 it is shoved half
    // as far. A standing alien can still be pushed. The mass must not be zero.
    steering.velocity = dir * input.speed + (input.pushOut * kPushOutWeight + input.separation) / input.mass;
    steering.walking = dir != vect2f();
    // Only an alien that walks fast enough turns towards its walk: most of a
    // packed crowd stands. The heading's arc tangent, a tenth of a crowd's
    // serial step, comes with the plan the parallel pass works out.
    const float turnThreshold = std::min(input.speed * 0.5f, 1.0f);
    // A speed of 1 needs a velocity above 0.5 to turn, and from speed 2 upwards the bar stays at
    // 1. Being shoved counts too, as the whole velocity is measured.
    steering.turning = steering.velocity.LengthSq() > turnThreshold * turnThreshold;
    if (steering.turning)
        steering.heading = AlienHeading(steering.velocity);
    return steering;
}

void CBaseZombie::Update(int dt)
{
    CEntity::Update(dt);
    m_vel = vect2f();

    // Kill is called directly because Die would add the debris, the blood and the statistics.
    if (m_lifeTimer.GetMaximum() != 0 && m_lifeTimer.Add(-dt))
    {
        // Forgotten far from the fight: gone without a trace or a reward.
        Kill();
        return;
    }
    // The timers move before any decision, so the zero tests below already include this step; the
    // forecast steps its copy of the repath timer likewise.
    m_attackTimer.Add(-dt);
    m_repathTimer.Add(-dt);

    CEntity* target = nullptr;
    if (m_state == ZS_CHASING)
    {
        target = GetValidTarget();
        if (target)
        {
            if (m_repathTimer.IsZero())
            {
                // Looked at once per 3000 ms: an alert radius of 30 lets go beyond 36 units, or
                // when a wall blocks the view. Only the key is cleared here; the local target
                // still serves this step, and the next Update returns to the path.
                const float dropDistance = kDropDistanceFactor * m_alertRadius;
                if (DistanceSqTo(target->GetPos()) > dropDistance * dropDistance ||
                    m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos()))
                    m_target = 0;
                m_repathTimer.Reset(kRepathMs);
            }
            // Chasing goes straight for the target and leaves path and index untouched for
            // ResumePath.
            m_moveTarget = target->GetPos();
        }
        else
        {
            m_state = ZS_MOVING;
            m_target = 0;
            ResumePath();
        }
    }
    else if (m_hasMoveTarget)
    {
        const float distanceSq = DistanceSqTo(m_moveTarget);
        const float skipAhead = kSkipAheadRadii * m_radius;
        const float arrival = kArrivalRadii * m_radius;
        if (distanceSq < skipAhead * skipAhead && m_repathTimer.IsZero())
        {
            // Cuts the corner when the straight line to the following point is free, by one point
            // at most each time.
            if (m_pathIndex + 1 < m_path.GetPointCount() &&
                !m_world->GetVectorMap().RaycastNoHitPoint(m_pos, m_path.GetPoint(m_pathIndex + 1)))
            {
                ++m_pathIndex;
                m_moveTarget = m_path.GetPoint(m_pathIndex);
            }
            // Restarted whether or not the shortcut worked, which limits a walking alien to one
            // such raycast per interval.
            m_repathTimer.Reset(kRepathMs);
        }
        else if (distanceSq < arrival * arrival)
        {
            // At the path's end the move target is not changed, so the direction below still
            // points at it for this step; the next Update puts it on the alien itself.
            ArriveAtPathPoint();
        }
    }
    else
    {
        m_moveTarget = m_pos;
    }

    const vect2f towards = m_moveTarget - m_pos;
    bool standing = false;
    SetBaseThreat(kBaseThreat);

    if (m_state == ZS_CHASING)
    {
        if (target)
        {
            const vect2f away = m_pos - target->GetPos();
            // Measured between centres, so the target's radius is added and large targets can be
            // struck from farther away.
            const float reach = m_reach + target->GetRadius();
            if (away.LengthSq() <= reach * reach)
            {
                standing = true;
                // The cooldown starts only when Attack reports a strike; after a false one the
                // alien tries again on the next step.
                if (m_attackTimer.IsZero() && Attack(target))
                {
                    m_angle = AlienHeading(target->GetPos() - m_pos);
                    m_attackTimer.SetValue(m_attackTimer.GetMaximum());
                    SetAnimation(m_attackAnim, true);
                }
                SetThreatScale(kInReachThreatScale);
            }
            else
            {
                // Some random alert radii equal the reach: no span to share
                // out, the gap alone says near or far.
                const float span = m_alertRadius - m_reach;
                const float gap = away.Length() - target->GetRadius() - m_reach;
                const float t = span != 0.0f ? Clamp(gap / span, 0.0f, 1.0f) : (gap > 0.0f ? 1.0f : 0.0f);
                const float s = 1.0f - t;
                // The scale falls from near to far across the span. With reach 0.75, alert radius
                // 30.75 and a gap of 15, t is 0.5, and scales of 60 and 130 blend to 95.
                SetThreatScale((1.0f - s) * m_threatScaleFar + s * m_threatScaleNear);
            }
        }
        else
        {
            m_target = 0;
        }
    }
    else
    {
        SetThreatScale(0.0f);
    }

    const float speed = WalkingSpeed(m_world, m_speed, m_lifeTimer.GetMaximum() - m_lifeTimer.GetValue(),
                                     GetHitPoints() == GetMaxHitPoints());

    // The chance applies per Update, not per second. The draw stands last in the condition, so the
    // generator is touched only while both the mutation and the alert are active.
    if (IsMutationActive(m_world, kDeathBonesMutation) && IsCaptureAlertActive(m_world) &&
        CRandomGenerator::GetInstance().GetBool(kBoneDropChance))
    {
        if (CBulwark* bones = SpawnBulwark(*m_world, m_pos, kBoneDropClearance))
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            bones->SetDuration(random.GetRangeInt(kBoneDropMinMs, kBoneDropMaxMs))
                ->SetStrength(kBoneDropStrength);
        }
    }

    const SteeringInput input{towards, m_pushOut, m_separation, speed, m_mass, standing ? 1.0f : 0.0f};
    // Whatever reached the alien since the parallel pass shows in the input:
    // the plan stands only for exactly the input it was worked out from.
    const SteeringForecast forecast = SteeringForecast::Of(input);
    // A mismatch costs only the time to steer again, not a wrong result. Even 0 against -0 counts
    // as different, which is harmless for the same reason.
    const Steering steering =
        m_hasSteeringPlan && std::memcmp(&forecast, &m_steeringPlanInput, sizeof forecast) == 0
            ? m_steeringPlan
            : Steer(input);
    m_vel = steering.velocity;
    if (steering.turning)
        TurnTowards(steering.heading, dt);

    // An alien that stands still with its cooldown running gets no new animation, so the strike it
    // has begun is not replaced by idling.
    if ((m_hasMoveTarget || m_state == ZS_CHASING) && steering.walking)
        SetAnimation(m_walkAnim, false);
    else if (m_attackTimer.IsZero())
        SetAnimation(m_idleAnim, false);
}

void CBaseZombie::OnWallCollision()
{
    // Pressing against a wall can report a collision step after step; the timer keeps that from
    // raycasting and planning each time.
    if (!m_repathTimer.IsZero() || !m_hasMoveTarget)
        return;
    if (m_world->GetVectorMap().RaycastNoHitPoint(m_pos, m_moveTarget))
    {
        // The old path's last point is the destination, so the new path leads to the same place. A
        // bare move target behind a wall is given up.
        if (m_path.IsEmpty())
            m_hasMoveTarget = false;
        else
            PathTo(m_path.GetPoint(m_path.GetPointCount() - 1));
    }
    m_repathTimer.Reset(kRepathMs);
}

void CBaseZombie::OnThreatNearby(CEntity* threat)
{
    if (m_target != 0)
    {
        // A chasing alien switches only to a threat practically in reach.
        const float reach = m_reach + threat->GetRadius() + kThreatReachMargin;
        if (!(DistanceSqTo(threat->GetPos()) < reach * reach))
            return;
    }
    // The larger of the two, so an alien whose reach exceeds its alert radius still notices what
    // it could strike.
    const float range = std::max(m_reach, m_alertRadius);
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_damageType);
    if (threat->HasFlag(EF_SHOOTABLE) && GetIsValidTarget(threat, range, filter, false))
        SetTarget(threat->GetHandleKey());
}

void CBaseZombie::Die(int overkill)
{
    // Effects, reward and kill count belong to the first death only; the Kill at the end is
    // reached either way.
    if (!GetIsDead())
    {
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        const CWorldServices* services = ServicesOf(m_world);
        IEffectSpawner* effects = services ? services->Find<IEffectSpawner>() : nullptr;
        const bool burning = GetIsBurning();
        const bool large = GetMaxHitPoints() >= kLargeAlienHitPoints;
        if (effects)
            effects->Spill(SpillRequest::Debris("AlienDebris", m_pos, large ? 0.6f : 0.3f, burning));

        // Overkill is measured against the full hit points: half of them in excess gives a size
        // between 1.0 and 1.4.
        const float size =
            random.GetRange(-0.2f, 0.2f) + static_cast<float>(overkill) / GetMaxHitPoints() + 0.7f;
        const float detail = ParticleDetail::Get();
        // The detail serves as the chance of a puff: 0.25 shows about one in four, and 1 shows it
        // without a draw.
        if (detail == 1.0f || random.GetBool(detail))
        {
            AnimationEffectLook puff;
            puff.position = m_pos;
            if (burning)
            {
                puff.animation = "BWPuff";
                puff.colour = "FlamePuff";
                puff.angle = random.GetRange(0.0f, 360.0f);
                puff.angularVelocity = 2.0f * random.GetRange(-360.0f, 360.0f);
            }
            else
            {
                puff.animation = "BloodPuff";
                puff.colour = "AlienBloodPuff";
                puff.angle = random.GetRange(0.0f, 360.0f);
                // Runs against the size: 0.7 gives 2.8, and 3 or more gives 0.5.
                puff.timeGrading = 3.0f - (Clamp(size, 0.5f, 3.0f) - 0.5f);
                puff.scale = Clamp(size, 0.5f, 1.5f);
                // The puff drifts along the knock-back at 1.4 at most; without a knock-back it
                // stays in place.
                puff.velocity = Normalized(m_knockBack) * (0.7f * std::min(m_knockBack.Length(), 2.0f));
            }
            if (effects)
                effects->Flash(FlashRequest::Animation(puff));
        }

        const float decalSize = large ? 1.5f : random.GetRange(0.6f, 1.4f);
        if (effects)
            effects->Spill(SpillRequest::BloodDecal(m_pos, decalSize, true));

        if (m_world)
        {
            m_world->ChangeStat(ST_XENOCIDE_REWARD,
                                m_world->GetLevelParams().GetFloat("KillReward_Mobile", 1.0f));
            m_world->ChangeStat(ST_KILLED_MOBILES, 1.0f);
        }
    }
    Kill();
}
