#pragma once

#include "world/MutationManager.h"

#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class IEntityWorld;
class IMissionHost;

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
    explicit CMutationManager(IMissionHost& host);

    // Every mutation available (ZU_NONE disabled), the queue empty, one
    // mutation per capture, no points held; the applied list stays.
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

    // --- the smart choice's sampling ---------------------------------------------------------------
    void UpdateAIStats(int dt) override;
    std::vector<std::pair<std::string, float>> GetMutationScores() const override;

private:
    // What coming into force sets off on its own: the mutation's effect entity.
    void CreateMutationEffect(int mutation);
    void RandomizeQueue();
    int PickSmartMutation();
    void ShowInMutationList(int mutation);
    void RemoveFromMutationList(int mutation);
    // The index of a name from a level table, a script or the debug menu;
    // 0 with a log line for a name that is no mutation.
    int LookUp(const std::string& name, const char* caller) const;

    IMissionHost& m_host;
    IEntityWorld& m_world;
    int m_capturesPerMutation = 1;
    int m_maxMutations = kMutationCount;
    int m_pointsHeld = 0;
    int m_maxPointsHeld = 0;
    int m_lockdownThreshold = -2;
    std::array<MutationStatus, kMutationCount> m_status{};
    std::deque<int> m_queue;
    // Every mutation ActivateMutation brought into force, in call order; never cleared.
    std::vector<int> m_applied;
};
