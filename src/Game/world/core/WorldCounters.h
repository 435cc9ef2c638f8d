#pragma once

#include "engine/ClampedCounter.h"

#include <algorithm>
#include <atomic>
#include <functional>

// The level's two counters: the ammunition points (AP) that marines and
// powers spend, recharging one at a time behind a cooldown, and the build
// points (BP) that pay for buildings; and the loading progress the level
// loading screen shows while the world is built. Owned by the world
// (CGameWorld::GetCounters).
//
// Spending is recorded in the statistics (ST_AP_USED, ST_MAX_BP_USED,
// ST_BP_RECYCLED) through the world's statistics routing. Main thread, except
// SetLoadProgress, which the "LOADWORLD" thread calls while it builds the world.
class CWorldCounters
{
public:
    // How the counters reach the level's statistics (each may be empty).
    struct StatHooks
    {
        std::function<void(int statistic, float delta)> change;
        std::function<float(int statistic)> get;
        std::function<void(int statistic, float value)> set;
    };

    // The BP a level starts with unless its mission says otherwise.
    static constexpr int kStartBuildPoints = 12;

    // loadProgress, when given, receives the loading fraction; it must outlive
    // the construction of the world.
    CWorldCounters(StatHooks stats, std::atomic<float>* loadProgress);

    // --- ammunition points ----------------------------------------------------------------------
    int GetResources() const { return m_resources; }
    int GetMaxResources() const { return m_maxResources; }
    void SetMaxResources(int maximum) { m_maxResources = maximum; }
    // At most limit AP from now on; nothing else changes (no spending).
    void CapResources(int limit) { m_resources = std::min(m_resources, limit); }
    // Clamped to [0, maximum]; spending restarts the cooldown and slows the
    // next AP's charge.
    void ChangeResources(int delta);
    // The ammunition level (AP plus the next one's charge) changes by delta;
    // returns the whole AP gained (negative when spent). A delta that is not
    // finite changes nothing (logged).
    int ChangeResourcesFraction(float delta);
    float GetResourcesWithCharge() const;
    bool GetIsResourcesFull() const;
    CClampedCounter& GetResourceCharge() { return m_resourceCharge; }
    int GetResourceCooldown() const { return m_resourceCooldown; }
    void SetResourceCooldown(int ms) { m_resourceCooldown = ms; }
    void FreezeAmmoRecharge(bool frozen) { m_ammoRechargeFrozen = frozen; }
    bool GetIsAmmoRechargeFrozen() const { return m_ammoRechargeFrozen; }
    // The step's recharge: the cooldown runs down (held at 0 while
    // keepFastRearm), then the charge runs down and each full charge gives
    // one AP. onFastRearm is called when the cooldown runs out with AP to gain.
    void UpdateAmmunition(int dt, bool keepFastRearm, const std::function<void()>& onFastRearm);

    // --- build points ----------------------------------------------------------------------------
    int GetBuildPoints() const { return m_buildPoints; }
    int GetMaxBuildPoints() const { return m_maxBuildPoints; }
    int GetBuildPointsInUse() const { return m_buildPointsInUse; }
    // Clamped to [0, maximum], any int (sums are taken wide); spending counts
    // as in use.
    void ChangeBuildPoints(int delta);
    // Given back: no longer in use, and recorded as recycled.
    void RefundBuildPoints(int amount);
    // The mission's starting BP, clamped to [0, maximum].
    void SetStartBuildPoints(double points);
    // The aliens' berserk signal: every current BP counts as in use.
    void MarkBuildPointsInUse() { m_buildPointsInUse = m_buildPoints; }

    // Both counters as a level starts.
    void Reset();

    // --- loading progress ----------------------------------------------------------------------
    // Stages 0 to 10 of level loading, as a fraction into the progress
    // target; nothing without one, an unknown stage logged.
    void SetLoadProgress(int stage);

private:
    StatHooks m_stats;
    std::atomic<float>* m_loadProgress;
    int m_maxResources = 10;
    int m_resources = 10;
    CClampedCounter m_resourceCharge{100, 100};
    int m_resourceCooldownPeriod = 36000;
    int m_resourceCooldown = 0;
    bool m_ammoRechargeFrozen = false;
    int m_maxBuildPoints = 999;
    int m_buildPoints = kStartBuildPoints;
    int m_buildPointsInUse = 0;
};
