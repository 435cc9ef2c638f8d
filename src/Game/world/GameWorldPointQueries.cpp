/*
 * Answers questions about capture points, respawn sources, bunkers and beacons, decides on
 * pushback and lockdown, and passes alien attack calls on to the attack director. Services are
 * looked up on each call, and a missing one leads to a neutral answer such as null or 0. The
 * nearest-entity queries give the role index a role and a filter, and the index picks the closest
 * match. A capture point counts as marine-held when its IsLocked is true, and the lockdown state
 * feeds into the pushback decision.
 */
#include "world/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "world/AttackDirector.h"
#include "world/CapturePoint.h"
#include "world/Entity.h"
#include "world/HumanBuilding.h"
#include "world/MutationManager.h"
#include "world/RoleIndex.h"
#include "world/TeleBeacon.h"
#include "world/WorldServices.h"

#include <limits>

namespace
{
// Serves as the distance when there is no point to measure to, and as a starting bound that a
// finite distance beats.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

// Null for an entity that is no capture point and for a null argument. It sits outside the unnamed
// namespace because the rules code uses it too.
ICapturePoint* AsCapturePoint(CEntity* entity)
{
    return dynamic_cast<ICapturePoint*>(entity);
}

bool CGameWorld::GetLevelRule(const char* name) const
{
    // A rule that was not set reads as false, so rule names are worded to switch something off or
    // on from the default.
    return m_levelRules.GetBool(name, false);
}

// Appends to out without clearing it, so the caller decides whether to start empty. Dead points
// are not filtered, and entities that are no capture point are skipped.
void CollectCapturePoints(const CRoleIndex& roles, bool heldByMarines, std::vector<CEntity*>& out)
{
    for (CEntity* entity : roles.GetEntities(ER_CAPTURE_POINT))
    {
        const ICapturePoint* point = AsCapturePoint(entity);
        if (point && point->IsLocked() == heldByMarines)
            out.push_back(entity);
    }
}

// --- the attack director's, under the world's names ------------------------------------------

void CGameWorld::UpdateAlienAttacks(int dt)
{
    if (IAttackDirector* director = m_services->Find<IAttackDirector>())
        director->UpdateAlienAttacks(dt);
}

// Null can mean that there is no attack director or that the director found no entity; callers
// cannot tell the two apart.
CEntity* CGameWorld::GetZombieAttackEntity()
{
    IAttackDirector* director = m_services->Find<IAttackDirector>();
    return director ? director->GetZombieAttackEntity() : nullptr;
}

CEntity* CGameWorld::GetZombieAttackSpawnEntity(unsigned minimumLevel, const vect2f& target,
                                                bool requireLiveHive)
{
    IAttackDirector* director = m_services->Find<IAttackDirector>();
    return director ? director->GetZombieAttackSpawnEntity(minimumLevel, target, requireLiveHive) : nullptr;
}

// Without a director the result is 0 and position stays as the caller left it, so check the result
// before using the position.
int CGameWorld::FindBurrowingHiveSite(vect2f& position)
{
    IAttackDirector* director = m_services->Find<IAttackDirector>();
    return director ? director->FindBurrowingHiveSite(position) : 0;
}

// --- pushback, spawn rate, lockdown ----------------------------------------------------------

bool CGameWorld::GetIsPushbackAllowed() const
{
    // Either of these forbids pushback outright, before the campaign buff is looked at.
    if (GetLevelRule("NoPushback") || GetIsLockdownActive())
        return false;
    const IMutationManager* mutations = m_services->Find<IMutationManager>();
    // The buff blocks pushback only while the mutation manager reports being below the record.
    // Without a manager the buff has no effect.
    if (GetStateParam("CampaignBuff:BUFF_LOCKDOWN") == "Yes" && mutations && mutations->GetIsBelowRecord())
        return false;
    return !GetIsGameOver();
}

void CGameWorld::SetSpawnRate(float rate)
{
    m_maxSpawnRate = rate;
    for (CEntity* entity : m_roles->GetEntities(ER_CAPTURE_POINT))
        if (ICapturePoint* point = AsCapturePoint(entity))
            point->ClearSpawnAmount();
}

// The level rule overrides a nonzero m_lockdown without clearing it, so ask this method instead of
// testing the field.
bool CGameWorld::GetIsLockdownActive() const
{
    return m_lockdown != 0 && !GetLevelRule("DisableLockdown");
}

void CGameWorld::ActivateLockdown()
{
    // A lockdown in force is neither restarted nor lengthened, and its sound does not play again.
    if (GetIsLockdownActive())
        return;
    CAudioEngine::GetInstance().PlaySoundEvent("LockdownActivated");
    m_lockdown = kLockdownDurationMs;
}

void CGameWorld::DeactivateLockdown()
{
    if (!GetIsLockdownActive())
        return;
    CAudioEngine::GetInstance().PlaySoundEvent("LockdownDeactivated");
    m_lockdown = 0;
}

// --- point queries ------------------------------------------------------------------------------

float CGameWorld::GetDistanceToNearestCapturePoint(const vect2f& position) const
{
    // The filter returns the cast pointer, which counts as true for a capture point whoever holds
    // it.
    const CEntity* point = m_roles->FindNearest(ER_CAPTURE_POINT, position,
                                                [](CEntity* entity) { return AsCapturePoint(entity); });
    // The reciprocal of the inverse square root is the distance: a squared distance of 2500 gives
    // 1 / 0.02 = 50. Infinity for no point makes "nearer than" tests fail without a special case.
    return point ? 1.0f / FastInvSqrt(point->DistanceSqTo(position)) : kInfinity;
}

CEntity* CGameWorld::GetNearestMarinePoint(const vect2f& position) const
{
    return m_roles->FindNearest(ER_CAPTURE_POINT, position,
                                [](CEntity* entity)
                                {
                                    const ICapturePoint* point = AsCapturePoint(entity);
                                    return point && point->IsLocked() && !entity->GetIsDead();
                                });
}

// Any listed capture point that is not locked qualifies. Null means none was found.
CEntity* CGameWorld::GetNearestAlienPoint(const vect2f& position) const
{
    return m_roles->FindNearest(ER_CAPTURE_POINT, position,
                                [](CEntity* entity)
                                {
                                    const ICapturePoint* point = AsCapturePoint(entity);
                                    return point && !point->IsLocked();
                                });
}

// Picks the marine point with the lowest capture progress, and the nearer one on a tie. For
// progress 0.4, 0.2 and 0.2 at squared distances 900, 2500 and 1600 the third wins. Null if the
// marines hold no point.
CEntity* CGameWorld::GetMarinePointByProgress(const vect2f& position) const
{
    std::vector<CEntity*> points;
    CollectCapturePoints(*m_roles, true, points);
    CEntity* best = nullptr;
    // Progress runs from 0 to 1, so the first point always beats this bound.
    float bestProgress = 2.0f;
    float bestDistanceSq = kInfinity;
    for (CEntity* entity : points)
    {
        // The cast needs no null test, because CollectCapturePoints lets in only entities for
        // which it succeeded.
        const float progress = AsCapturePoint(entity)->GetCaptureProgress();
        const float distanceSq = entity->DistanceSqTo(position);
        // Exact comparison is enough here: it matters for points with the very same progress, and
        // those that differ slightly are ordered by the first test.
        if (progress < bestProgress || (progress == bestProgress && distanceSq < bestDistanceSq))
        {
            best = entity;
            bestProgress = progress;
            bestDistanceSq = distanceSq;
        }
    }
    return best;
}

CEntity* CGameWorld::GetNearestRespawnSource(const vect2f& position) const
{
    return m_roles->FindNearest(ER_RESPAWN_SOURCE, position,
                                [](CEntity* source)
                                {
                                    // A source that died this step is still listed until the dead leave.
                                    if (source->GetIsDead() || !source->GetIsFriendly(GetPlayerTeam()))
                                        return false;
                                    const IHumanBuilding* building =
                                        dynamic_cast<const IHumanBuilding*>(source);
                                    // A source that is no human building has no construction to
                                    // finish and passes; a building must be complete.
                                    return !building || building->GetIsComplete();
                                });
}

// Stricter than the respawn query: an entity that is no human building is refused, not let
// through.
CEntity* CGameWorld::FindNearestBunker(const vect2f& position) const
{
    return m_roles->FindNearest(
        ER_BUNKER, position,
        [](CEntity* bunker)
        {
            const IHumanBuilding* building = dynamic_cast<const IHumanBuilding*>(bunker);
            return building && building->GetIsComplete() && bunker->GetIsFriendly(GetPlayerTeam());
        });
}

// With readyOnly false an operational friendly beacon is enough; with true it must also report
// itself ready.
CEntity* CGameWorld::FindNearestTeleBeacon(const vect2f& position, bool readyOnly) const
{
    return m_roles->FindNearest(ER_TELE_BEACON, position,
                                [readyOnly](CEntity* entity)
                                {
                                    const IHumanBuilding* building =
                                        dynamic_cast<const IHumanBuilding*>(entity);
                                    const ITeleBeacon* beacon = dynamic_cast<const ITeleBeacon*>(entity);
                                    return building && beacon && building->GetIsOperational() &&
                                           entity->GetIsFriendly(GetPlayerTeam()) &&
                                           (!readyOnly || beacon->GetIsReady());
                                });
}
