#pragma once

#include "world/StatManager.h"

#include <map>
#include <string>
#include <vector>

// The statistics' contract on a map: a statistic never written reads 0.
// Trackers are recorded, never fired.
class CFakeStatManager : public IStatManager
{
public:
    void ChangeStat(int statistic, float delta) override { values[statistic] += delta; }
    float GetStat(int statistic) const override
    {
        const auto found = values.find(statistic);
        return found != values.end() ? found->second : 0.0f;
    }
    void SetStat(int statistic, float value) override { values[statistic] = value; }
    void CreateTracker(const std::string& name, int statistic, float threshold) override
    {
        trackers.push_back({name, statistic, threshold});
    }

    struct Tracker
    {
        std::string name;
        int statistic;
        float threshold;
    };
    std::map<int, float> values;
    std::vector<Tracker> trackers;
};
