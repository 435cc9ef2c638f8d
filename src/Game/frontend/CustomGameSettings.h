#pragma once

#include <set>
#include <string>

class CCustomGameState;
class CParamMap;

// The set-up of a custom game: a random skirmish map whose size, hives,
// horde, alien structures, mutations and marine economy the player chooses
// by hand. Eight built-in presets set everything at once; the settings turn
// into the "Custom:" launch parameters the random-map level scripts read.
// The settings live only in memory: every custom-game screen starts from
// the preset "Caves".
class CustomGameSettings
{
public:
    // The stepped settings, each with its own range.
    enum Stepped
    {
        STEP_HIVE_COUNT,
        STEP_TOWER_COUNT,
        STEP_MUTATION_COUNT,
        STEP_START_MUTATIONS,
        STEP_TEAM_SIZE,
        STEP_START_BP,
        STEP_REWARD_BP,
        STEP_CRATES_BP,
        STEP_CRATES_AP,
        STEP_LOCK_TECH,
        STEP_COUNT
    };
    // The settings set from a scroll bar position of 0 to 1.
    enum Scrolled
    {
        SCROLL_MAP_SIZE,
        SCROLL_MAP_FEATURES,
        SCROLL_HIVE_CLUSTERING,
        SCROLL_HIVE_RESPAWN,
        SCROLL_SPAWN_RATE,
        SCROLL_EXTRA_DEFENSE,
        SCROLL_COUNT
    };
    // The alien structures the map may hold, and the malicious mutations.
    enum Toggled
    {
        TOGGLE_MORTAR,
        TOGGLE_MEDIPOD,
        TOGGLE_TURRET,
        TOGGLE_SHIELD,
        TOGGLE_PROTOHIVE,
        TOGGLE_BULWARK,
        TOGGLE_GUARDIANS,
        TOGGLE_SIEGE,
        TOGGLE_MIMIC,
        TOGGLE_MALICIOUS_MUTATIONS,
        TOGGLE_COUNT
    };

    static constexpr int kPresetCount = 8;
    // In the order the screen lists them.
    static const char* const kPresetNames[kPresetCount];
    // The script of a MapType of 0 and of 1; other types launch without one.
    static const char* const kCaveScript; // "DATA:levels/random/custom.lua"
    static const char* const kXenoScript; // "DATA:levels/random/custom_xeno.lua"
    // Mutation indices the settings offer (the table's 0 is "none").
    static constexpr int kFirstMutation = 1;
    static constexpr int kLastMutation = 34;

    // Starts as the preset "Caves". The owner is the screen that shows the
    // settings (not owned; null: none).
    explicit CustomGameSettings(CCustomGameState* owner = nullptr);

    // Stores the name and empties PossibleMutations; one of the eight names
    // also sets every other setting. Any other name changes nothing else.
    // Either way the owner refreshes all its widgets at its next update.
    void ApplyPreset(const std::string& name);
    const std::string& GetPresetName() const { return m_presetName; }

    // One up or down, kept within the setting's range.
    void Step(Stepped setting, bool up);
    int Get(Stepped setting) const { return m_stepped[setting]; }
    static int Lowest(Stepped setting);
    static int Highest(Stepped setting);

    void SetFromPosition(Scrolled setting, float position);
    float Get(Scrolled setting) const { return m_scrolled[setting]; }
    // Where the setting's bar shows its value.
    float PositionFor(Scrolled setting) const;

    void Toggle(Toggled setting) { m_toggled[setting] = !m_toggled[setting]; }
    bool Get(Toggled setting) const { return m_toggled[setting]; }

    void SetMapType(int type) { m_mapType = type; }
    int GetMapType() const { return m_mapType; }
    void SetHiveLevel(int level) { m_hiveLevel = level; }
    int GetHiveLevel() const { return m_hiveLevel; }

    // PossibleMutations, by id name ("ZU_RUST"), in byte order.
    void ToggleMutation(const std::string& name);
    void AddAllMutations();
    void RemoveAllMutations() { m_mutations.clear(); }
    const std::set<std::string>& GetPossibleMutations() const { return m_mutations; }

    // Adds the launch parameters of the level-loading state to the map.
    void BuildLaunchParams(CParamMap& params) const;

private:
    // Every setting but the name and PossibleMutations, for one of the eight
    // names.
    void SetPresetValues(const std::string& name);

    CCustomGameState* m_owner = nullptr;
    std::string m_presetName;
    int m_mapType = 0;
    int m_hiveLevel = 0;
    int m_stepped[STEP_COUNT] = {};
    float m_scrolled[SCROLL_COUNT] = {};
    bool m_toggled[TOGGLE_COUNT] = {};
    std::set<std::string> m_mutations;
};
