#pragma once

#include "engine/Vect2f.h"

// A capture point as the world's attack director and its point queries use
// it. The mission rules' capture point implements it beside CEntity; the
// world finds it with dynamic_cast on the keys of its capture-point list.
// Main thread only.
class IWorldCapturePoint
{
public:
    virtual ~IWorldCapturePoint() = default;

    // Held by the marines (owner level 0).
    virtual bool IsLocked() const = 0;
    // 0 for the marines, 1 to 4 for the aliens' hive level.
    virtual int GetOwnerLevel() const = 0;
    // An alien point above level 1 whose attached hive is alive.
    virtual bool HasLiveUpgradedHive() const = 0;
    // The point's own test of whether the aliens may attack it now: an active
    // point; one the marines hold only while the world allows pushback, an
    // alien one unless the level rule "NoAdvance" is set.
    virtual bool GetIsAttackable() const = 0;
    // 1 - remaining / total of the capture timer.
    virtual float GetCaptureProgress() const = 0;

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
};
