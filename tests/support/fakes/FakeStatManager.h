#pragma once

#include "world/contracts/StatManager.h"
#include "world/core/StatNames.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The statistics' contract on a map: a statistic never written reads 0, an
// index outside the table records nothing. Trackers are recorded and answer
// the name queries, but never fire (there is no bus).
class CFakeStatManager : public IStatManager
{
public:
    void ChangeStat(int statistic, float delta) override
    {
        if (IsStatistic(statistic))
            values[statistic] += delta;
    }
    float GetStat(int statistic) const override
    {
        const auto found = values.find(statistic);
        return found != values.end() ? found->second : 0.0f;
    }
    void SetStat(int statistic, float value) override
    {
        if (IsStatistic(statistic))
            values[statistic] = value;
    }
    void CreateTracker(const std::string& name, int statistic, float threshold) override
    {
        trackers.push_back({name, statistic, threshold, GetStat(statistic)});
    }
    float GetTrackerProgress(const std::string& name) const override
    {
        const Tracker* tracker = Find(name);
        return tracker ? std::min(GetStat(tracker->statistic) - tracker->start, tracker->threshold) : 0.0f;
    }
    float GetTrackerThreshold(const std::string& name) const override
    {
        const Tracker* tracker = Find(name);
        return tracker ? tracker->threshold : IStatManager::GetTrackerThreshold(name);
    }
    bool IsTrackerReached(const std::string& name) const override
    {
        const Tracker* tracker = Find(name);
        return tracker && tracker->threshold <= GetStat(tracker->statistic) - tracker->start;
    }
    void Reset() override
    {
        values.clear();
        trackers.clear();
    }
    void Update(int /*dt*/) override {}

    struct Tracker
    {
        std::string name;
        int statistic;
        float threshold;
        float start;
    };
    std::map<int, float> values;
    std::vector<Tracker> trackers;

private:
    static bool IsStatistic(int statistic) { return statistic >= 0 && statistic < kStatCount; }
    // The first tracker made under the name answers for it.
    const Tracker* Find(const std::string& name) const
    {
        for (const Tracker& tracker : trackers)
            if (tracker.name == name)
                return &tracker;
        return nullptr;
    }
};
