/*
 * Holds the choices for a custom game and turns them into launch parameters. A preset fills
 * everything at once; single changes then go through Step, SetFromPosition and ToggleMutation,
 * which leave the preset's name alone and do not notify the owner. Numbers sit in arrays indexed
 * by setting, so the range and preset tables depend on the order of their enums and names.
 * BuildLaunchParams reads the result without changing it and caps the mutation counts only in what
 * it hands out.
 */
#include "frontend/CustomGameSettings.h"

#include "engine/ParamMap.h"
#include "engine/StringUtil.h"
#include "frontend/CustomGameState.h"
#include "mission/MutationTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char* const CustomGameSettings::kPresetNames[kPresetCount] = {
    "Surface", "Tunnels", "Caves", "Mines", "Grotto", "Ruins", "Abyss", "Terminus"};
const char* const CustomGameSettings::kCaveScript = "DATA:levels/random/custom.lua";
const char* const CustomGameSettings::kXenoScript = "DATA:levels/random/custom_xeno.lua";

namespace
{
struct Range
{
    int low;
    int high;
};
// Indexed by Stepped, so the rows must keep the order of that enum. Only Step enforces these
// limits; presets are written unchecked, so their numbers must already lie within them.
const Range kRanges[CustomGameSettings::STEP_COUNT] = {
    {1, 30}, // hives
    {0, 30}, // towers
    {0, 30}, // mutations
    {0, 30}, // start mutations
    {1, 7},  // team size
    {0, 99}, // start BP
    {0, 20}, // reward BP
    {0, 30}, // BP crates
    {0, 50}, // AP crates
    {0, 10}, // locked tech
};

const float kMinMapSize = 10000.0f;
const float kMaxMapSize = 200000.0f;
// Hive respawn runs from 10 at the bar's left end to 0.1 at its right, fast
// near the right: the fourth root spreads the short respawn times out.
const float kSlowestRespawn = 10.0f;
const float kFastestRespawn = 0.1f;
// At a sixteenth of the bar the root is 0.5, so the respawn is already 0.5 * 10 + 0.5 * 0.1 =
// 5.05. PositionFor undoes this with the inverse power, so both must use this constant.
const float kRespawnCurve = 0.25f;
const float kMaxSpawnRate = 60.0f;
const float kMaxExtraDefense = 100.0f;

// One column of the preset table.
struct Preset
{
    float mapSize;
    int hives;
    int towers;
    float clustering;
    int hiveLevel;
    float spawnRate;
    float extraDefense;
    bool basic; // mortar, medipod, turret, shield, protohive
    bool heavy; // bulwark, guardians, siege
    bool mimic;
    int mutations;
    int startMutations;
    bool malicious;
    int startBP;
    int rewardBP;
    int cratesBP;
    int cratesAP;
    int lockTech;
    // How far down the mutation pools below the preset reaches.
    int pools;
};
// Rows follow kPresetNames, whose index picks the row. "Caves" is index 2: map size 50000, 8
// hives, 6 towers, 4 mutations and the first 2 pools.
const Preset kPresets[CustomGameSettings::kPresetCount] = {
    {40000, 5, 3, 0.1f, 2, 0, 0, false, false, false, 0, 0, false, 20, 10, 0, 0, 0, 0},
    {50000, 7, 5, 0.1f, 3, 7, 0, false, false, false, 2, 0, false, 16, 8, 2, 2, 0, 1},
    {50000, 8, 6, 0.13f, 3, 12, 0, false, false, false, 4, 0, false, 14, 6, 2, 2, 0, 2},
    {55000, 9, 8, 0.2f, 4, 18, 0, false, false, false, 6, 0, false, 14, 6, 3, 2, 0, 3},
    {60000, 9, 8, 0.4f, 4, 24, 5, true, false, false, 8, 0, false, 12, 6, 4, 3, 0, 4},
    {60000, 9, 10, 0.6f, 4, 30, 15, true, true, false, 8, 0, false, 12, 6, 3, 3, 0, 5},
    {60000, 9, 11, 0.6f, 4, 30, 20, true, true, true, 9, 1, false, 12, 6, 4, 3, 2, 6},
    {60000, 9, 12, 0.6f, 4, 35, 20, true, true, true, 9, 2, true, 12, 6, 4, 3, 2, 6},
};
// Each pool adds to those before it.
const std::vector<const char*> kMutationPools[4] = {
    {"ZU_SLOWING_POISON", "ZU_REGENERATION", "ZU_ZOMBIE_MINES", "ZU_RUST"},
    {"ZU_BOMBARDMENT", "ZU_HIVE_SPIKES", "ZU_WALK_SPEED", "ZU_REVIVAL", "ZU_SPIKE_POWER", "ZU_MARTYRDOM"},
    {"ZU_BONE_SHIELD", "ZU_TOWER_CARAPACE", "ZU_TOWER_CONSUMPTION", "ZU_IMMUNITY", "ZU_SPAWNER_SPECIAL",
     "ZU_SPAWN_BRUTES", "ZU_DEF_BRUTES", "ZU_MIMICRY"},
    {"ZU_SANDKING_GUARDIANS", "ZU_SHARPNESS", "ZU_SPAWN_SPITTERS", "ZU_DEF_SPITTERS", "ZU_CLONES",
     "ZU_DEATH_BONES", "ZU_DEF_ENRAGED", "ZU_SPAWN_ENRAGED"},
};
// Pool 5: every mutation but these; pool 6: every mutation.
const char* const kRuinsLeavesOut[] = {"ZU_HARDPOINT_MIMIC", "ZU_HARDPOINT_GUARDS", "ZU_REFLECTION"};

// These four values are the same in every preset, so they have no column in the table.
const int kPresetMapType = 0;
const float kPresetMapFeatures = 1.0f;
const float kPresetHiveRespawn = 1.0f;
const int kPresetTeamSize = 5;
} // namespace

CustomGameSettings::CustomGameSettings(CCustomGameState* owner) : m_owner(owner)
{
    // Gives the settings their starting values. A non-null owner gets MarkForRefresh from here, so
    // it must be able to take that call while this object is still being constructed.
    ApplyPreset("Caves");
}

int CustomGameSettings::Lowest(Stepped setting)
{
    return kRanges[setting].low;
}

int CustomGameSettings::Highest(Stepped setting)
{
    return kRanges[setting].high;
}

void CustomGameSettings::ApplyPreset(const std::string& name)
{
    m_presetName = name;
    // Must come before SetPresetValues, which only adds mutations; otherwise those of the last
    // preset would remain. An unknown name still ends up as the preset name with no mutations,
    // while the other values stay as they were.
    m_mutations.clear();
    SetPresetValues(name);
    if (m_owner != nullptr)
        m_owner->MarkForRefresh();
}

void CustomGameSettings::SetPresetValues(const std::string& name)
{
    // Each entry is compared with a std::string, so by content and not by address.
    const char* const* found = std::find(kPresetNames, kPresetNames + kPresetCount, name);
    if (found == kPresetNames + kPresetCount)
        return;
    // The distance from the start of the names is the row number, which is why the two tables must
    // stay parallel.
    const Preset& p = kPresets[found - kPresetNames];
    m_mapType = kPresetMapType;
    m_hiveLevel = p.hiveLevel;
    m_scrolled[SCROLL_MAP_SIZE] = p.mapSize;
    m_scrolled[SCROLL_MAP_FEATURES] = kPresetMapFeatures;
    m_scrolled[SCROLL_HIVE_CLUSTERING] = p.clustering;
    m_scrolled[SCROLL_HIVE_RESPAWN] = kPresetHiveRespawn;
    m_scrolled[SCROLL_SPAWN_RATE] = p.spawnRate;
    m_scrolled[SCROLL_EXTRA_DEFENSE] = p.extraDefense;
    m_stepped[STEP_HIVE_COUNT] = p.hives;
    m_stepped[STEP_TOWER_COUNT] = p.towers;
    m_stepped[STEP_MUTATION_COUNT] = p.mutations;
    m_stepped[STEP_START_MUTATIONS] = p.startMutations;
    m_stepped[STEP_TEAM_SIZE] = kPresetTeamSize;
    m_stepped[STEP_START_BP] = p.startBP;
    m_stepped[STEP_REWARD_BP] = p.rewardBP;
    m_stepped[STEP_CRATES_BP] = p.cratesBP;
    m_stepped[STEP_CRATES_AP] = p.cratesAP;
    m_stepped[STEP_LOCK_TECH] = p.lockTech;
    for (Toggled t : {TOGGLE_MORTAR, TOGGLE_MEDIPOD, TOGGLE_TURRET, TOGGLE_SHIELD, TOGGLE_PROTOHIVE})
        m_toggled[t] = p.basic;
    for (Toggled t : {TOGGLE_BULWARK, TOGGLE_GUARDIANS, TOGGLE_SIEGE})
        m_toggled[t] = p.heavy;
    m_toggled[TOGGLE_MIMIC] = p.mimic;
    m_toggled[TOGGLE_MALICIOUS_MUTATIONS] = p.malicious;

    // Levels 5 and 6 start from the whole mutation table, so a mutation added there joins these
    // presets by itself, while the lower levels need it listed in a pool.
    if (p.pools >= 5)
    {
        AddAllMutations();
        if (p.pools == 5)
            for (const char* left : kRuinsLeavesOut)
                m_mutations.erase(left);
        return;
    }
    // Level 2 inserts pools 0 and 1, which makes 4 + 6 = 10 names; level 0 inserts none. The array
    // has four pools, so a level reaching this loop must not exceed 4.
    for (int pool = 0; pool < p.pools; ++pool)
        m_mutations.insert(kMutationPools[pool].begin(), kMutationPools[pool].end());
}

void CustomGameSettings::Step(Stepped setting, bool up)
{
    int& value = m_stepped[setting];
    // At a limit the value stays put: 30 hives stepped up remain 30, and 1 stepped down remains 1.
    value = std::min(kRanges[setting].high, std::max(kRanges[setting].low, value + (up ? 1 : -1)));
}

// Converts a bar position to the setting's own unit. The position is expected in 0..1 and is not
// clamped; a negative one would make the hive respawn NaN, as a fractional power of it has no real
// value.
void CustomGameSettings::SetFromPosition(Scrolled setting, float p)
{
    float& value = m_scrolled[setting];
    switch (setting)
    {
    case SCROLL_MAP_SIZE:
        // The middle of the bar, 0.5, gives 5000 + 100000 = 105000.
        value = (1.0f - p) * kMinMapSize + p * kMaxMapSize;
        break;
    case SCROLL_HIVE_RESPAWN:
    {
        const float t = std::pow(p, kRespawnCurve);
        value = (1.0f - t) * kSlowestRespawn + t * kFastestRespawn;
        break;
    }
    case SCROLL_SPAWN_RATE:
        value = p * kMaxSpawnRate;
        break;
    case SCROLL_EXTRA_DEFENSE:
        value = p * kMaxExtraDefense;
        break;
    default:
        value = p;
        break;
    }
}

// The inverse of SetFromPosition, used to place a bar for a stored value. A change to a formula in
// one must be matched in the other, or a bar would jump away from where it was set.
float CustomGameSettings::PositionFor(Scrolled setting) const
{
    const float v = m_scrolled[setting];
    switch (setting)
    {
    case SCROLL_MAP_SIZE:
        return (v - kMinMapSize) / (kMaxMapSize - kMinMapSize);
    case SCROLL_HIVE_RESPAWN:
        // The presets' respawn of 1 gives (-9 / -9.9) = 0.909, and its fourth power puts the bar
        // at about 0.68.
        return std::pow((v - kSlowestRespawn) / (kFastestRespawn - kSlowestRespawn), 1.0f / kRespawnCurve);
    case SCROLL_SPAWN_RATE:
        return v / kMaxSpawnRate;
    case SCROLL_EXTRA_DEFENSE:
        return v / kMaxExtraDefense;
    default:
        return v;
    }
}

void CustomGameSettings::ToggleMutation(const std::string& name)
{
    // erase returns how many entries it removed, so 0 means the mutation was off and must now be
    // added.
    if (!m_mutations.erase(name))
        m_mutations.insert(name);
}

void CustomGameSettings::AddAllMutations()
{
    // Both ends are included, so kLastMutation must be a valid index of the table.
    for (int i = kFirstMutation; i <= kLastMutation; ++i)
        m_mutations.insert(GetMutationInfo(i).m_name);
}

void CustomGameSettings::BuildLaunchParams(CParamMap& params) const
{
    params.SetParam("GameType", "Random");
    params.SetParam("Custom", "true");
    // Any other map type leaves DifficultyScript unset.
    if (m_mapType == 0)
        params.SetParam("DifficultyScript", kCaveScript);
    else if (m_mapType == 1)
        params.SetParam("DifficultyScript", kXenoScript);

    static const struct
    {
        const char* key;
        Scrolled setting;
    } kFloats[] = {{"Custom:MapSize", SCROLL_MAP_SIZE},
                   {"Custom:MapFeatures", SCROLL_MAP_FEATURES},
                   {"Custom:HiveClustering", SCROLL_HIVE_CLUSTERING},
                   {"Custom:HiveRespawn", SCROLL_HIVE_RESPAWN},
                   {"Custom:SpawnRate", SCROLL_SPAWN_RATE},
                   {"Custom:ExtraDefense", SCROLL_EXTRA_DEFENSE}};
    for (const auto& f : kFloats)
        params.SetParam(f.key, FloatToString(m_scrolled[f.setting]));

    // The two mutation counts are left out of this table because they are capped against other
    // settings further down.
    static const struct
    {
        const char* key;
        Stepped setting;
    } kInts[] = {{"Custom:HiveCount", STEP_HIVE_COUNT}, {"Custom:TowerCount", STEP_TOWER_COUNT},
                 {"Custom:TeamSize", STEP_TEAM_SIZE},   {"Custom:StartBP", STEP_START_BP},
                 {"Custom:RewardBP", STEP_REWARD_BP},   {"Custom:LockTech", STEP_LOCK_TECH},
                 {"Custom:CratesBP", STEP_CRATES_BP},   {"Custom:CratesAP", STEP_CRATES_AP}};
    for (const auto& i : kInts)
        params.SetParam(i.key, IntToString(m_stepped[i.setting]));
    params.SetParam("Custom:HiveLevel", IntToString(m_hiveLevel));

    static const struct
    {
        const char* key;
        Toggled setting;
    } kBools[] = {
        {"Custom:MortarOn", TOGGLE_MORTAR},       {"Custom:MediPodOn", TOGGLE_MEDIPOD},
        {"Custom:TurretOn", TOGGLE_TURRET},       {"Custom:ShieldOn", TOGGLE_SHIELD},
        {"Custom:ProtohiveOn", TOGGLE_PROTOHIVE}, {"Custom:BulwarkOn", TOGGLE_BULWARK},
        {"Custom:GuardiansOn", TOGGLE_GUARDIANS}, {"Custom:SiegeOn", TOGGLE_SIEGE},
        {"Custom:MimicOn", TOGGLE_MIMIC},         {"Custom:MaliciousMutations", TOGGLE_MALICIOUS_MUTATIONS}};
    for (const auto& b : kBools)
        params.SetParam(b.key, m_toggled[b.setting] ? "true" : "false");

    std::string mutations;
    // Joined by commas with none at the front, so names must not contain one. With no mutation
    // chosen, the parameter is still set, to an empty text.
    for (const std::string& name : m_mutations)
        mutations += (mutations.empty() ? "" : ",") + name;
    params.SetParam("Custom:PossibleMutations", mutations);

    // A game cannot start with more mutations than it may gain, nor gain
    // more than its start and one per hive beyond the first allow.
    const int start = m_stepped[STEP_START_MUTATIONS];
    const int count = m_stepped[STEP_MUTATION_COUNT];
    // With 0 at the start, 3 hives and a count of 4, the game gets min(0 + 3 - 1, 4) = 2. The
    // stored count stays 4, so adding hives later brings the rest back. Step keeps at least one
    // hive, so the sum cannot fall below the start value.
    params.SetParam("Custom:MutationCount",
                    IntToString(std::min(start + m_stepped[STEP_HIVE_COUNT] - 1, count)));
    // A start of 5 with a count of 3 is sent as 3.
    params.SetParam("Custom:StartMutations", IntToString(std::min(count, start)));
}
