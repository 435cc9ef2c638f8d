#pragma once

#include "mission/MutationAITable.h"
#include "world/contracts/MutationManager.h"

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class CUIMutationList;
class CUINoticeList;
class IEntityWorld;
class IMissionHost;

// Where the smart choice's model lives in the game folder.
extern const char kMutationAIFile[];

// Where a mutation stands with the manager. MS_EXCLUDED only ever appears in
// the working copies of the queue fill and the smart choice.
enum MutationStatus
{
    MS_DISABLED = 0, // never chosen by the queue fill or the smart choice; not in force
    MS_EXCLUDED = 1, // ruled out by a chosen mutation's group or exclusions
    MS_ACTIVE = 2,   // in force
    MS_INACTIVE = 3, // available, not in force
};

// The aliens' mutations in one level: the status of every mutation of the
// table, the queue the next new record of points held draws from, the count
// of points the marines hold with its record (which pays build points and
// brings mutations, and whose loss starts the lockdown), and the HUD's
// notice list.
//
// One per level, made by the mission's service maker and owned by the
// world's services. It sees the world through IEntityWorld (rules,
// parameters, the bus, the other services) and IMissionHost (announcements,
// build points, statistics, the entities' mutation hooks). Only activation
// and deactivation tell anybody; Reset, the level's table and
// SetMutationStatus change statuses silently.
//
// Threads: built and configured on the level-loading thread with the world,
// then main thread only. No locks.
class CMutationManager : public IMutationManager
{
public:
    // Milliseconds of game time between two samples of the smart choice.
    static constexpr int kAISampleInterval = 300;

    // Loads the smart choice's model (LoadMutationAI).
    explicit CMutationManager(IMissionHost& host);

    // Every mutation available (ZU_NONE disabled), the queue empty, one
    // mutation per capture, no points held, no HUD; the applied list and the
    // smart choice's model stay.
    void Reset();

    // --- the mutations ---------------------------------------------------------------------
    // Brings it into force and tells the HUD list, the entities, the
    // announcements (with announce) and the bus. ZU_NONE, a mutation already
    // in force or an index outside the table changes nothing. A disabled
    // mutation can still be brought into force this way.
    void ActivateMutation(int mutation, bool announce);
    void ActivateMutationByName(const std::string& name, bool announce) override;
    // Takes it out of force (available again); with announce a notice
    // "Aliens have lost" names it. It stays in the id list.
    void DeactivateMutation(int mutation, bool announce) override;
    bool IsMutationActive(int mutation) const override;
    // MS_DISABLED for an index outside the table.
    MutationStatus GetStatus(int mutation) const;
    void SetMutationStatus(const std::string& name, const std::string& word) override;

    // --- the queue ------------------------------------------------------------------------
    // Front first; 0 entries bring nothing.
    const std::deque<int>& GetQueue() const { return m_queue; }
    void QueueMutation(const std::string& name) override;
    void QueueMutationFront(const std::string& name) override;
    // The smart choice when the level rule "SmartMutations" is on (the queue
    // untouched), else the queue's front (skipEmpty: past its 0 entries).
    int ApplyNextMutation(bool skipEmpty) override;
    // Spacing and length of the random queue fill, from the level's table.
    int GetCapturesPerMutation() const { return m_capturesPerMutation; }
    int GetMaxMutations() const { return m_maxMutations; }

    // --- the level and the HUD -------------------------------------------------------------------
    // Reset, then the table's "Default" word, its "Active", "Queue",
    // "Disabled" and "Inactive" lists in that order (a later list wins),
    // "CapturesPerMutation", "MaxMutations" and "Randomize". A field of the
    // wrong type is skipped; anything but a table changes nothing.
    void ConfigureFromLevel(const luabind::object& mutations) override;
    void BindHUD(CUIParent& root) override;
    void AddNotice(const std::string& text, bool urgent) override;

    // --- capture points held (MutationRecords.cpp) ---------------------------------------------------
    bool OnPointCountChanged(bool captured) override;
    int GetPointsHeld() const override { return m_pointsHeld; }
    int GetMaxPointsHeld() const override { return m_maxPointsHeld; }
    bool GetIsBelowRecord() const override { return m_pointsHeld < m_maxPointsHeld; }
    // At or below it, a loss starts the lockdown: the record less 2.
    int GetLockdownThreshold() const { return m_lockdownThreshold; }
    float GetSpawnRateScale() const override;

    // --- reports and menus -------------------------------------------------------------------
    // Mutations in force that never came through ActivateMutation, ascending,
    // then every one activated, in order of first activation.
    std::string GetMutationIdList() const override;
    std::vector<std::pair<std::string, std::string>> GetMutationEntries() const override;

    // --- the random queue fill (MutationQueueFill.cpp) ------------------------------------------------
    // Appends picks drawn with the simulation's generator until
    // GetMaxMutations are queued or nothing may be drawn: a pick respects
    // tiers (tier t only after t queued), requirements, groups and
    // exclusions of earlier picks, and is followed by
    // GetCapturesPerMutation - 1 empty entries. Statuses do not change.
    void RandomizeQueue();

    // --- the smart choice (MutationSmartChoice.cpp) --------------------------------------------------
    // Replaces the model with the aliased file's ("DATA:includes/mutation_ai.csv"
    // at construction); a missing file leaves it empty, and then the smart
    // choice never picks anything. False when nothing was read.
    bool LoadMutationAI(const std::string& file = kMutationAIFile);
    const CMutationAITable& GetMutationAI() const { return m_ai; }
    // (mutation index, score) for all 35, highest first, ties in index
    // order; empty without a model.
    std::vector<std::pair<int, float>> GetMutationScores() const override;
    // A draw weighted by the squared score among the available mutations
    // that score 0 or more, whose requirements are in force and that no
    // mutation in force rules out; 0 when there is none. Activates nothing.
    int PickSmartMutation();
    // Every 300 ms of game time while "SmartMutations" is on: moving averages
    // of the marine upgrades in force, the player's marines by weapon, the
    // squad size and the complete human buildings by kind, and the decay of
    // the grenade statistic.
    void UpdateAIStats(int dt) override;

private:
    // What coming into force sets off on its own (MutationEffects.cpp): the
    // mutation's effect entity, made once however often it comes back, or
    // the hunters' script, run on every activation.
    void CreateMutationEffect(int mutation);
    void SampleAIStats();
    // The HUD's list shows every mutation in force, in index order.
    void RefreshMutationList();
    void ShowInMutationList(int mutation);
    void RemoveFromMutationList(int mutation);
    // The index of a name from a level table, a script or the debug menu;
    // 0 with a log line for a name that is no mutation.
    int LookUp(const std::string& name, const char* caller) const;

    // The entities' side of the world: its rules, parameters, bus and services.
    IEntityWorld& Entities() const;

    IMissionHost& m_world;
    int m_capturesPerMutation = 1;
    int m_maxMutations = kMutationCount;
    int m_pointsHeld = 0;
    int m_maxPointsHeld = 0;
    int m_lockdownThreshold = -2;
    std::array<MutationStatus, kMutationCount> m_status{};
    std::deque<int> m_queue;
    // Every mutation ActivateMutation brought into force, in call order; never cleared.
    std::vector<int> m_applied;
    // The HUD's widgets, while bound; not owned. The HUD binds anew each
    // time it is built and unbinds before it goes.
    CUINoticeList* m_noticeList = nullptr;
    CUIMutationList* m_mutationList = nullptr;

    CMutationAITable m_ai;
    int m_aiSampleInterval = kAISampleInterval;
    int m_aiSampleTimer = kAISampleInterval;
};
