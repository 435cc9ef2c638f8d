#pragma once

#include "ui/StatTrackerReader.h"

#include <string>

// The statistics the world, its entities and the mission rules record, in
// the order of the statistics manager's table (StatNames.h gives their
// "ST_" names).
enum WorldStatId
{
    ST_KILLED_HIVES = 0,
    ST_KILLED_TOWERS = 1,
    ST_KILLED_MOBILES = 2,
    ST_LOST_MARINES = 3,
    ST_LOST_STRCTS = 4,
    ST_MAX_BP_USED = 5,
    ST_AP_USED = 6,
    ST_BP_RECYCLED = 7,
    ST_BULLETS_FIRED = 8,
    ST_GRENADES_TOSSED = 9,
    ST_COMMANDS_ISSUED = 10,
    ST_OBJECTIVE_REWARD_COUNT = 11,
    ST_XENOCIDE_REWARD = 12,
    ST_SCORE = 13,
    ST_MAX_POINTS_HELD = 14, // the record of capture points held at once
    ST_KILLS_FLAMER_BULWARKS = 15,
    ST_KILLS_FLAMER_CLONES = 16,
    ST_KILLS_FLAMER_TOWERS = 17,
    ST_KILLS_SNIPER_CLONES = 18,
    ST_KILLS_SNIPER_TOWERS = 19,
    ST_KILLS_SNIPER_GUARDIANS = 20,
    ST_KILLS_MINIGUN_MOBILES = 21,
    ST_KILLS_FUSION_HIVES = 22,
    ST_SHIELDS_PROJECTED = 23,
    ST_AMMO_CHARGED = 24,
    ST_HEALED_MEDIC_MARINES = 25,
    ST_GAMETIME = 26,    // simulation time of the level, ms
    ST_COMBAT_TIME = 27, // simulation time while the mission runs, ms
    ST_MU_MINI_GRENADES = 28,
    ST_MU_DEATHAMMO = 29,
    ST_MU_ENGINEERING = 30,
    ST_MU_DISPERSAL = 31,
    ST_MU_EXTRAMARINE = 32,
    ST_MU_REGENERATION = 33,
    ST_MU_CHOPPER = 34,
    ST_MU_SQUAD_SIZE = 35,
    ST_MU_SNIPER = 36,
    ST_MU_FLAMETHROWER = 37,
    ST_MU_FUSIONRIFLES = 38,
    ST_MU_SABOTEUR = 39,
    ST_MU_MEDIC = 40,
    ST_MU_OFFICER = 41,
    ST_MU_MINIGUN = 42,
    ST_MU_TURRET = 43,
    ST_MU_TELEPORT = 44,
    ST_MU_MINES = 45,
    ST_MU_MEDICENTER = 46,
    ST_MU_SIEGEGUN = 47,
    ST_MU_MORTAR = 48,
    ST_MU_ROBOTPOD = 49,
    ST_MU_GRENADES = 50,
    ST_NO_STATISTIC = 51, // one past the last: recorded nowhere
};

// The level's statistics as the world, its entities, the level scripts and
// the objectives reach them. The mission rules' CStatManager implements it;
// the world owns it through its services and forwards CGameWorld::ChangeStat,
// GetStat and SetStat to it (a missing one records nothing and reads 0).
// Main thread.
class IStatManager : public IStatTrackerReader
{
public:
    // Adds the delta and fires the statistic's trackers that it carries over
    // their threshold.
    virtual void ChangeStat(int statistic, float delta) = 0;
    virtual float GetStat(int statistic) const = 0;
    virtual void SetStat(int statistic, float value) = 0;
    // A tracker of that name fires once, posting NT_TRACKER_THRESHOLD, when the
    // statistic has risen by the threshold since now. A second tracker under a
    // name in use fires on its own; the name queries keep the first.
    virtual void CreateTracker(const std::string& name, int statistic, float threshold) = 0;

    // What the objectives show of a tracker, its capped progress and its
    // threshold, comes from IStatTrackerReader; this says whether the rise reaches the threshold now, fired or not (a
    // statistic set back lowers it again); false for an unknown name.
    virtual bool IsTrackerReached(const std::string& /*name*/) const { return false; }
    // Every statistic back to 0 and every tracker gone.
    virtual void Reset() {}
    // Once per step.
    virtual void Update(int dt) = 0;
};
