#pragma once

#include "ui/StatTrackerReader.h"

#include <map>
#include <string>
#include <utility>

// The statistics' trackers as the test sets them: each name with its
// progress and threshold. A name it does not hold answers as the interface
// does for an unknown tracker (no progress, no finite threshold).
class CFakeStatTrackerReader : public IStatTrackerReader
{
public:
    float GetTrackerProgress(const std::string& name) const override
    {
        const auto found = trackers.find(name);
        return found != trackers.end() ? found->second.first : IStatTrackerReader::GetTrackerProgress(name);
    }
    float GetTrackerThreshold(const std::string& name) const override
    {
        const auto found = trackers.find(name);
        return found != trackers.end() ? found->second.second : IStatTrackerReader::GetTrackerThreshold(name);
    }

    // name -> {progress, threshold}
    std::map<std::string, std::pair<float, float>> trackers;
};
