/*
 * Answers questions about where things are by going through one role's entities in the role index.
 * The nearest-entity queries pass FindNearest a predicate that casts each entity to the interface
 * it needs and checks its state. The query by progress collects the points first and ranks them
 * itself. The entities come from the index on each call, so nothing is kept between calls.
 */
#include "world/queries/RoleQueries.h"

#include "engine/MathUtil.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/Grenade.h"
#include "world/contracts/HealBot.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/TeleBeacon.h"
#include "world/core/Entity.h"
#include "world/core/RoleIndex.h"

#include <limits>
#include <vector>

namespace
{
// Serves both as the distance reported when there is no point and as the starting bound of a
// search for the smallest.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
} // namespace

// A null entity gives null, as dynamic_cast does, so callers need to test only the result.
ICapturePoint* AsCapturePoint(CEntity* entity)
{
    return dynamic_cast<ICapturePoint*>(entity);
}

// Appends to out without clearing it. Locked is what counts as held by the marines: true collects
// the locked points, false the unlocked ones. Whether a point is dead is not asked.
void CollectCapturePoints(const CRoleIndex& roles, bool heldByMarines, std::vector<CEntity*>& out)
{
    for (CEntity* entity : roles.GetEntities(ER_CAPTURE_POINT))
    {
        const ICapturePoint* point = AsCapturePoint(entity);
        if (point && point->IsLocked() == heldByMarines)
            out.push_back(entity);
    }
}

float GetDistanceToNearestCapturePoint(const CRoleIndex& roles, const vect2f& position)
{
    // The cast pointer is itself the yes or no: an entity in the role that is no capture point is
    // passed over, and either side's points count.
    const CEntity* point =
        roles.FindNearest(ER_CAPTURE_POINT, position, [](CEntity* entity) { return AsCapturePoint(entity); });
    // The distance is squared, so the reciprocal of the inverse square root brings it back to
    // plain units: 25 gives about 5.
    return point ? 1.0f / FastInvSqrt(point->DistanceSqTo(position)) : kInfinity;
}

CEntity* GetNearestMarinePoint(const CRoleIndex& roles, const vect2f& position)
{
    return roles.FindNearest(ER_CAPTURE_POINT, position,
                             [](CEntity* entity)
                             {
                                 const ICapturePoint* point = AsCapturePoint(entity);
                                 return point && point->IsLocked() && !entity->GetIsDead();
                             });
}

CEntity* GetNearestAlienPoint(const CRoleIndex& roles, const vect2f& position)
{
    return roles.FindNearest(ER_CAPTURE_POINT, position,
                             [](CEntity* entity)
                             {
                                 const ICapturePoint* point = AsCapturePoint(entity);
                                 return point && !point->IsLocked();
                             });
}

CEntity* GetMarinePointByProgress(const CRoleIndex& roles, const vect2f& position)
{
    std::vector<CEntity*> points;
    // Only entities whose cast succeeded are collected, which is why the loop below uses
    // AsCapturePoint's result without a null check.
    CollectCapturePoints(roles, true, points);
    CEntity* best = nullptr;
    // Progress runs from 0 to 1, so the first point always beats this bound.
    float bestProgress = 2.0f;
    float bestDistanceSq = kInfinity;
    for (CEntity* entity : points)
    {
        const float progress = AsCapturePoint(entity)->GetCaptureProgress();
        const float distanceSq = entity->DistanceSqTo(position);
        // Distance matters only when progress is exactly equal. Given points of (progress, squared
        // distance) (0.4, 900), (0.2, 2500) and (0.2, 1600), the second replaces the first on
        // progress and the third replaces the second as the nearer one.
        if (progress < bestProgress || (progress == bestProgress && distanceSq < bestDistanceSq))
        {
            best = entity;
            bestProgress = progress;
            bestDistanceSq = distanceSq;
        }
    }
    return best;
}

CEntity* GetNearestRespawnSource(const CRoleIndex& roles, const vect2f& position)
{
    return roles.FindNearest(ER_RESPAWN_SOURCE, position,
                             [](CEntity* source)
                             {
                                 // A source that died this step is still listed until the dead leave.
                                 if (source->GetIsDead() || !source->GetIsFriendly(GetPlayerTeam()))
                                     return false;
                                 // A source that is no building has no construction to finish, so
                                 // a failed cast accepts it here.
                                 const IHumanBuilding* building = dynamic_cast<const IHumanBuilding*>(source);
                                 return !building || building->GetIsComplete();
                             });
}

CEntity* FindNearestBunker(const CRoleIndex& roles, const vect2f& position)
{
    return roles.FindNearest(ER_BUNKER, position,
                             [](CEntity* bunker)
                             {
                                 // Unlike a respawn source, a bunker whose cast fails is rejected,
                                 // because its completion could not be checked.
                                 const IHumanBuilding* building = dynamic_cast<const IHumanBuilding*>(bunker);
                                 return building && building->GetIsComplete() &&
                                        bunker->GetIsFriendly(GetPlayerTeam());
                             });
}

CEntity* FindNearestTeleBeacon(const CRoleIndex& roles, const vect2f& position, int kind)
{
    return roles.FindNearest(ER_TELE_BEACON, position,
                             [kind](CEntity* entity)
                             {
                                 const IHumanBuilding* building = dynamic_cast<const IHumanBuilding*>(entity);
                                 const ITeleBeacon* beacon = dynamic_cast<const ITeleBeacon*>(entity);
                                 // The cheap null checks must come first, as both pointers are
                                 // used after them. Kind 0 skips the readiness question, but the
                                 // beacon must still be operational and friendly.
                                 return building && beacon && building->GetIsOperational() &&
                                        (kind == 0 || beacon->GetIsReady(kind)) &&
                                        entity->GetIsFriendly(GetPlayerTeam());
                             });
}

// The source is only compared by address and not dereferenced here. Bots that belong to other
// sources are left alone.
void KillHealBotsOf(const CRoleIndex& roles, const CEntity* source)
{
    for (CEntity* entity : roles.GetEntities(ER_HEAL_BOT))
    {
        const IHealBot* bot = dynamic_cast<const IHealBot*>(entity);
        if (bot && bot->GetSource() == source)
            entity->Kill();
    }
}

// The first threatening grenade settles the answer, so entries after it are not looked at in that
// call. An empty role gives true.
bool GetIsSafeFromGrenades(CRoleIndex& roles, const vect2f& position)
{
    for (CEntity* entity : roles.GetEntities(ER_GRENADE))
    {
        // Something else registered as a grenade threatens nothing: it leaves the role.
        const auto* grenade = dynamic_cast<const IGrenade*>(entity);
        if (!grenade)
            roles.Unregister(ER_GRENADE, entity);
        else if (grenade->GetIsThreatTo(position))
            return false;
    }
    return true;
}
