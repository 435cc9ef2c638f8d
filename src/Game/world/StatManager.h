#pragma once

#include <string>

// The statistics the world and its entities record. The numbers index the
// statistics manager's table.
enum WorldStatId
{
    ST_KILLED_HIVES = 0,
    ST_KILLED_TOWERS = 1,
    ST_KILLED_MOBILES = 2,
    ST_MAX_BP_USED = 5,
    ST_AP_USED = 6,
    ST_BP_RECYCLED = 7,
    ST_COMMANDS_ISSUED = 10,
    ST_XENOCIDE_REWARD = 12,
    ST_SCORE = 13,
    ST_KILLS_FLAMER_BULWARKS = 15,
    ST_KILLS_FLAMER_CLONES = 16,
    ST_KILLS_FLAMER_TOWERS = 17,
    ST_KILLS_SNIPER_CLONES = 18,
    ST_KILLS_SNIPER_TOWERS = 19,
    ST_KILLS_SNIPER_GUARDIANS = 20,
    ST_KILLS_MINIGUN_MOBILES = 21,
    ST_KILLS_FUSION_HIVES = 22,
    ST_GAMETIME = 26,     // simulation time of the level, ms
    ST_COMBAT_TIME = 27,  // simulation time while the mission runs, ms
    ST_NO_STATISTIC = 51, // one past the last: recorded nowhere
};

// The level's statistics as the world, its entities, the level scripts and
// the objectives reach them. The mission rules' CStatManager implements it;
// the world owns it through its services and forwards CGameWorld::ChangeStat,
// GetStat and SetStat to it (a missing one records nothing and reads 0).
// Main thread.
class IStatManager
{
public:
    virtual ~IStatManager() = default;
    // Adds the delta and fires the statistic's trackers that it carries over
    // their threshold.
    virtual void ChangeStat(int statistic, float delta) = 0;
    virtual float GetStat(int statistic) const = 0;
    virtual void SetStat(int statistic, float value) = 0;
    // A tracker of that name fires once, posting NT_TRACKER_THRESHOLD, when the
    // statistic has risen by the threshold since now.
    virtual void CreateTracker(const std::string& name, int statistic, float threshold) = 0;
};
