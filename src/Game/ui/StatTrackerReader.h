#pragma once

#include <limits>
#include <string>

// What the HUD's objective lines read of the level's stat trackers. The
// statistics manager (world/contracts/StatManager.h) is one; the objective lines hold
// it without owning it. Main thread.
class IStatTrackerReader
{
public:
    virtual ~IStatTrackerReader() = default;
    // The tracker's statistic's rise since the tracker was made, capped at
    // the threshold; 0 for an unknown name.
    virtual float GetTrackerProgress(const std::string& /*name*/) const { return 0.0f; }
    // +infinity for an unknown name.
    virtual float GetTrackerThreshold(const std::string& /*name*/) const
    {
        return std::numeric_limits<float>::infinity();
    }
};
