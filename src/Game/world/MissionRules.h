#pragma once

#include <string>

// The level's mission rules as the simulation steps them: the mutation
// manager, the triggers, the per-level layers and scripts, and the reports a
// mission makes. Main thread only.
class IMissionRules
{
public:
    virtual ~IMissionRules() = default;
    // The mutation manager's factor on the alien spawn rate.
    virtual float GetSpawnRateFactor() const = 0;
    // Capture points the marines hold.
    virtual int GetPointsHeldByMarines() const = 0;
    // The marines hold fewer points than the most they ever held at once.
    virtual bool GetIsBelowRecord() const = 0;
    // Schedules a mutation by its name; "ZU_NONE" makes one step bring none.
    virtual void QueueMutation(const std::string& name) = 0;
    // In this order: triggers, the "Splats" layer (with its decal budget), the
    // light map and the mutation manager. The world steps its level scripts
    // right after.
    virtual void UpdateLevelManagers(int dt) = 0;
    // The mission's start event, 5000 ms of simulation time into the level.
    virtual void ReportMissionStart() = 0;
    // The fade-out is over: the scoreboard replaces the world.
    virtual void ShowScoreboard(bool won) = 0;
};
