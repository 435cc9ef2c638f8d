#pragma once

#include <luabind/object_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

class CUIParent;

// The mutations by index, in the order of the mutation table. The one list
// of their names: scripts, data files and the debug menu name a mutation by
// its enumerator's text (GetMutationId, GetMutationName).
#define KRELVANE_MUTATIONS(X)                                                                                \
    X(ZU_NONE)                                                                                               \
    X(ZU_SPAWN_SPITTERS)                                                                                     \
    X(ZU_SPAWN_BRUTES)                                                                                       \
    X(ZU_SPAWN_ENRAGED)                                                                                      \
    X(ZU_DEF_SPITTERS)                                                                                       \
    X(ZU_DEF_BRUTES)                                                                                         \
    X(ZU_DEF_ENRAGED)                                                                                        \
    X(ZU_WALK_SPEED)                                                                                         \
    X(ZU_SPIKE_POWER)                                                                                        \
    X(ZU_SHARPNESS)                                                                                          \
    X(ZU_BOMBARDMENT)                                                                                        \
    X(ZU_NECROPHAGE)                                                                                         \
    X(ZU_HIVE_SPIKES)                                                                                        \
    X(ZU_ZOMBIE_MINES)                                                                                       \
    X(ZU_IMMUNITY)                                                                                           \
    X(ZU_SPAWNER_SPECIAL)                                                                                    \
    X(ZU_TAKEOVER_SPECIAL)                                                                                   \
    X(ZU_HARDPOINT)                                                                                          \
    X(ZU_HARDPOINT_MIMIC)                                                                                    \
    X(ZU_HARDPOINT_GUARDS)                                                                                   \
    X(ZU_BONE_SHIELD)                                                                                        \
    X(ZU_NECRONODE)                                                                                          \
    X(ZU_DEATH_BONES)                                                                                        \
    X(ZU_SANDKING_GUARDIANS)                                                                                 \
    X(ZU_RUST)                                                                                               \
    X(ZU_SLOWING_POISON)                                                                                     \
    X(ZU_REFLECTION)                                                                                         \
    X(ZU_TOWER_CONSUMPTION)                                                                                  \
    X(ZU_TOWER_CARAPACE)                                                                                     \
    X(ZU_INFESTATION)                                                                                        \
    X(ZU_REVIVAL)                                                                                            \
    X(ZU_MARTYRDOM)                                                                                          \
    X(ZU_REGENERATION)                                                                                       \
    X(ZU_CLONES)                                                                                             \
    X(ZU_MIMICRY)

enum MutationType
{
#define KRELVANE_MUTATION_ENUMERATOR(name) name,
    KRELVANE_MUTATIONS(KRELVANE_MUTATION_ENUMERATOR)
#undef KRELVANE_MUTATION_ENUMERATOR
};
constexpr int kMutationCount = ZU_MIMICRY + 1;

// The index of a mutation name such as "ZU_RUST" (exact case, whole text),
// 0 (ZU_NONE) for any other text.
int GetMutationId(const std::string& name);
// The id text of an index ("ZU_RUST" for 24); "" outside 0 to 34.
const char* GetMutationName(int mutation);

// The alien mutation manager as the world, its HUD, the level scripts and the
// other subsystems reach it: the mutations in force and waiting, the count of
// capture points the marines hold with its record, and the HUD's notice
// list, whose lines every part of the game adds through it. The mission
// rules' CMutationManager implements it; the world owns it through its
// services (a missing one: mutations never change, notices go to the log).
// Main thread, except that the world builds it on the level-loading thread.
class IMutationManager
{
public:
    virtual ~IMutationManager() = default;

    // --- the world's own calls --------------------------------------------------------
    // Once per simulation step, after the triggers (a tenth of the step in
    // slow motion): the smart choice samples the player's statistics.
    virtual void UpdateAIStats(int dt) = 0;
    // The level table's "Mutations" field, once the level script has run;
    // anything but a table changes nothing.
    virtual void ConfigureFromLevel(const luabind::object& mutations) = 0;
    // Each time the HUD is built: keeps its "NoticeList" and "MutationList".
    virtual void BindHUD(CUIParent& root) = 0;
    // A capture point changed hands (captured: the marines hold it now); true
    // exactly when the count of points held set a new record, which pays its
    // build points and may bring the next mutation.
    virtual bool OnPointCountChanged(bool captured) = 0;
    // The factor on the alien spawn rate, from the points held: (held + 1) / 6
    // within 0 and 1.
    virtual float GetSpawnRateScale() const = 0;

    // --- the mutations ------------------------------------------------------------------
    // Names are the table's ids ("ZU_RUST"); an unknown name changes nothing.
    // announce: the change shows in the announcement list.
    virtual void ActivateMutationByName(const std::string& name, bool announce) = 0;
    virtual void DeactivateMutation(int mutation, bool announce) = 0;
    // Applies the next mutation of the queue (or a chosen one); skipEmpty
    // passes over "ZU_NONE" entries. The index applied, 0 for none.
    virtual int ApplyNextMutation(bool skipEmpty) = 0;
    // Appends to the queue; "ZU_NONE" (or an unknown name) makes one new
    // record bring no mutation.
    virtual void QueueMutation(const std::string& name) = 0;
    // Puts it first: the next new record brings it.
    virtual void QueueMutationFront(const std::string& name) = 0;
    // Silently, no hook or notice: "disabled" (never chosen), "active" (in
    // force), any other word available; case does not matter. An unknown
    // name changes nothing.
    virtual void SetMutationStatus(const std::string& name, const std::string& word) = 0;
    virtual bool IsMutationActive(int mutation) const = 0;
    // The ids of the applied mutations, comma-separated (event reports).
    virtual std::string GetMutationIdList() const = 0;
    // (mutation index, score) of the smart choice's current list, highest
    // first (the statistics overlay); empty without a model.
    virtual std::vector<std::pair<int, float>> GetMutationScores() const = 0;
    // (title, id name) of every mutation but ZU_NONE, in table order (the
    // debug menu).
    virtual std::vector<std::pair<std::string, std::string>> GetMutationEntries() const = 0;

    // --- capture points held ----------------------------------------------------------------
    virtual int GetPointsHeld() const = 0;
    virtual int GetMaxPointsHeld() const = 0;
    // Fewer points held now than at the record.
    virtual bool GetIsBelowRecord() const = 0;

    // --- the HUD's notice list ----------------------------------------------------------------
    // A line in the colour "UrgentNotice" or "Notice". Everything that tells
    // the player a short notice comes here through CGameWorld::AddNotice.
    virtual void AddNotice(const std::string& text, bool urgent) = 0;
};
