#pragma once

#include "world/contracts/StatManager.h"
#include "world/core/StatNames.h"

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNotificationCenter;

// The level's 51 statistics and the trackers scripts and trigger procedures
// hang on them. A tracker remembers its statistic's value when it was made
// and fires once, posting NT_TRACKER_THRESHOLD (text: its name, second text:
// the statistic's name), on the first set or change that lifts the statistic
// by its threshold or more; fired trackers stay, answering the name queries,
// until Reset. A tracker whose threshold is already met when it is made waits
// for the next change of its statistic.
//
// Indices outside 0 .. kStatCount - 1 (ST_NO_STATISTIC among them) record
// nothing and read 0; a tracker on one never fires.
//
// One per level, made by the mission's service maker with the world's bus
// (not owned). Built and first filled on the level-loading thread, then used
// on the main thread only; no lock.
class CStatManager : public IStatManager
{
public:
    explicit CStatManager(CNotificationCenter* notificationCenter);
    ~CStatManager() override;

    void ChangeStat(int statistic, float delta) override;
    float GetStat(int statistic) const override;
    void SetStat(int statistic, float value) override;

    void CreateTracker(const std::string& name, int statistic, float threshold) override;
    float GetTrackerProgress(const std::string& name) const override;
    float GetTrackerThreshold(const std::string& name) const override;
    bool IsTrackerReached(const std::string& name) const override;

    void Reset() override;
    // The statistics keep no clock of their own and trackers fire only on a
    // set or change, so a step moves nothing here.
    void Update(int /*dt*/) override {}

private:
    struct StatTracker
    {
        std::string m_name;
        int m_stat = ST_NO_STATISTIC;
        float m_start = 0.0f;
        float m_threshold = std::numeric_limits<float>::infinity();
        bool m_fired = false;
    };
    using TrackerPtr = std::shared_ptr<StatTracker>;

    // Fires the statistic's due trackers, oldest first.
    void CheckTrackers(int statistic, float value);
    const StatTracker* FindTracker(const std::string& name) const;

    CNotificationCenter* m_notificationCenter;
    std::array<float, kStatCount> m_stats{};
    // The first tracker made under each name: what the name queries answer.
    std::map<std::string, TrackerPtr> m_trackersByName;
    // Every tracker, by the statistic it watches, in the order made; a change
    // visits only its own statistic's list.
    std::array<std::vector<TrackerPtr>, kStatCount> m_trackersByStat;
};
