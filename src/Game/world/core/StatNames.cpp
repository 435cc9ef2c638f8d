/*
 * Translates between statistic names and indices through one shared table, so the two directions
 * agree: a listed name turned into its index and back comes out unchanged.
 */
#include "world/core/StatNames.h"

#include <cstring>

namespace
{
// In index order: the position is the statistic's index.
const char* const kStatNames[kStatCount] = {
    "ST_KILLED_HIVES",
    "ST_KILLED_TOWERS",
    "ST_KILLED_MOBILES",
    "ST_LOST_MARINES",
    "ST_LOST_STRCTS",
    "ST_MAX_BP_USED",
    "ST_AP_USED",
    "ST_BP_RECYCLED",
    "ST_BULLETS_FIRED",
    "ST_GRENADES_TOSSED",
    "ST_COMMANDS_ISSUED",
    "ST_OBJECTIVE_REWARD_COUNT",
    "ST_XENOCIDE_REWARD",
    "ST_SCORE",
    "ST_MAX_POINTS_HELD",
    "ST_KILLS_FLAMER_BULWARKS",
    "ST_KILLS_FLAMER_CLONES",
    "ST_KILLS_FLAMER_TOWERS",
    "ST_KILLS_SNIPER_CLONES",
    "ST_KILLS_SNIPER_TOWERS",
    "ST_KILLS_SNIPER_GUARDIANS",
    "ST_KILLS_MINIGUN_MOBILES",
    "ST_KILLS_FUSION_HIVES",
    "ST_SHIELDS_PROJECTED",
    "ST_AMMO_CHARGED",
    "ST_HEALED_MEDIC_MARINES",
    "ST_GAMETIME",
    "ST_COMBAT_TIME",
    "ST_MU_MINI_GRENADES",
    "ST_MU_DEATHAMMO",
    "ST_MU_ENGINEERING",
    "ST_MU_DISPERSAL",
    "ST_MU_EXTRAMARINE",
    "ST_MU_REGENERATION",
    "ST_MU_CHOPPER",
    "ST_MU_SQUAD_SIZE",
    "ST_MU_SNIPER",
    "ST_MU_FLAMETHROWER",
    "ST_MU_FUSIONRIFLES",
    "ST_MU_SABOTEUR",
    "ST_MU_MEDIC",
    "ST_MU_OFFICER",
    "ST_MU_MINIGUN",
    "ST_MU_TURRET",
    "ST_MU_TELEPORT",
    "ST_MU_MINES",
    "ST_MU_MEDICENTER",
    "ST_MU_SIEGEGUN",
    "ST_MU_MORTAR",
    "ST_MU_ROBOTPOD",
    "ST_MU_GRENADES",
};
} // namespace

int GetStatId(const std::string& name)
{
    // A linear scan comparing whole strings: "ST_SCORE" matches at i = 13. Raising kStatCount
    // without adding a name would leave a null pointer at the table's end, which this comparison
    // must not meet.
    for (int i = 0; i < kStatCount; ++i)
        if (name == kStatNames[i])
            return i;
    // One past the last index, so GetStatName answers "Unknown" for it.
    return kStatCount;
}

const char* GetStatName(int statistic)
{
    // Both bounds are tested before the table is read, so neither -1 nor 51 indexes it.
    return statistic >= 0 && statistic < kStatCount ? kStatNames[statistic] : "Unknown";
}
