#pragma once

#include "engine/Vect2f.h"

#include <vector>

class CEntity;
class CRoleIndex;

// A capture point as the world (its attack director, point queries and
// capture events) and the random map arranger use it. The mission rules'
// CCapturePoint implements it beside CEntity and registers itself with the
// world's role index as ER_CAPTURE_POINT (and ER_HELD_POINT while the
// marines hold it); the world finds the interface with dynamic_cast on the
// role's entities. Main thread only.
class ICapturePoint
{
public:
    virtual ~ICapturePoint() = default;

    // --- who holds it ----------------------------------------------------------------
    // Held by the marines (owner level 0).
    virtual bool IsLocked() const = 0;
    // 0 for the marines, 1 to 4 for the aliens' hive level.
    virtual int GetOwnerLevel() const = 0;
    // 0: the marines take it; 1 to 4: the aliens hold it at that hive level.
    virtual void SetOwnerLevel(int level) = 0;
    // An alien point above level 1 whose attached hive is alive.
    virtual bool HasLiveUpgradedHive() const = 0;
    // Whether the point may change hands now: an active point; one the
    // marines hold only while the world allows pushback, an alien one unless
    // the level rule "NoAdvance" is set. The attack director asks it.
    virtual bool CanChangeHands() const = 0;
    // 1 - remaining / total of the capture timer.
    virtual float GetCaptureProgress() const = 0;

    // --- the aliens it sends ------------------------------------------------------------
    // The running spawn order: how many aliens are still to come, and how
    // many per second.
    virtual int GetSpawnAmount() const = 0;
    virtual float GetSpawnRate() const = 0;
    virtual void ClearSpawnAmount() = 0;
    // A new spawn order; unused is kept for callers that pass one and is
    // ignored. The spawn interval becomes 1000 / rate ms.
    virtual void SetSpawnParams(int amount, float unused, float rate, int timeValue, bool defensive) = 0;
    // Where the spawned aliens go; plans their path.
    virtual void SetDestination(const vect2f& destination) = 0;

    // --- its hive, towers and bunker, as the arranger sets a new point up ------------------
    // 0 to 3: minus or plus one tower, or either by a coin flip (3 also
    // polarises the point).
    virtual void SetTowerRatioKind(int kind) = 0;
    // Raises the alien level one step at a time up to the level (or the
    // point's maximum); the level it reached.
    virtual int UpgradeHiveTo(int level) = 0;
    // A tower in every slot whose tower is gone.
    virtual void SpawnMissingTowers() = 0;
    // Completes the marines' bunker on the point, if it has one.
    virtual void FinishBunker() = 0;

    // --- what the debug keys, the level script and the alien side ask of it --------------
    // (The defaults serve points that are only ever read, such as a test's.)
    // Hands the point to the aliens at level 1 and tells the mutation
    // manager the marines lost one; true when that made a mutation step.
    virtual bool TakeOverByAliens() { return false; }
    // Marks the point as existing only for its hive (it goes when the hive
    // dies) and hides its sprite; with notify, a danger pointer the first time.
    virtual void SetAttackState(bool /*special*/, bool /*notify*/) {}
    // Whether the point may change hands at all.
    virtual void SetCapturable(bool /*capturable*/) {}
    // Sends the aliens' first defenders out of a point just given to them
    // (a hive a script raised).
    virtual void ReleaseToAliens() {}
    // The hive standing on the point (it calls this as it is placed), and
    // the one attached while it lives, or null.
    virtual void AttachHive(CEntity* /*hive*/) {}
    virtual CEntity* GetHive() const { return nullptr; }
};

// The entity as a capture point, or null.
ICapturePoint* AsCapturePoint(CEntity* entity);
// Appends the capture points of the index that the marines (or the aliens)
// hold, in their registration order.
void CollectCapturePoints(const CRoleIndex& roles, bool heldByMarines, std::vector<CEntity*>& out);
