#pragma once

#include "world/contracts/MutationManager.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The mutation manager's contract on plain fields: the count of points held
// with its record, the active mutations, the queue and the notice list. What
// the real manager derives from its table and its AI (the spawn-rate scale,
// the id list, the scores, the menu entries) is set by the test.
class CFakeMutationManager : public IMutationManager
{
public:
    void UpdateAIStats(int dt) override { steps.push_back(dt); }
    void ConfigureFromLevel(const luabind::object&) override { ++configured; }
    void BindHUD(CUIParent&) override { ++hudBinds; }
    bool OnPointCountChanged(bool captured) override
    {
        pointsHeld += captured ? 1 : -1;
        if (pointsHeld <= maxPointsHeld)
            return false;
        maxPointsHeld = pointsHeld;
        return true;
    }
    float GetSpawnRateScale() const override { return spawnRateScale; }

    void ActivateMutationByName(const std::string& name, bool announce) override
    {
        calls.push_back("activate " + name + (announce ? " on" : " off"));
        // ZU_NONE, which unknown names give too, is never in force.
        if (const int mutation = GetMutationId(name))
            active.insert(mutation);
    }
    void DeactivateMutation(int mutation, bool announce) override
    {
        calls.push_back("deactivate " + std::to_string(mutation) + (announce ? " on" : " off"));
        active.erase(mutation);
    }
    int ApplyNextMutation(bool skipEmpty) override
    {
        calls.push_back(std::string("next") + (skipEmpty ? " on" : " off"));
        return 0;
    }
    void QueueMutation(const std::string& name) override { queued.push_back(name); }
    void QueueMutationFront(const std::string& name) override { queued.insert(queued.begin(), name); }
    void SetMutationStatus(const std::string& name, const std::string& word) override
    {
        calls.push_back("status " + name + " " + word);
    }
    bool IsMutationActive(int mutation) const override { return active.count(mutation) != 0; }
    std::string GetMutationIdList() const override { return idList; }
    std::vector<std::pair<int, float>> GetMutationScores() const override { return scores; }
    std::vector<std::pair<std::string, std::string>> GetMutationEntries() const override { return entries; }

    int GetPointsHeld() const override { return pointsHeld; }
    int GetMaxPointsHeld() const override { return maxPointsHeld; }
    bool GetIsBelowRecord() const override { return pointsHeld < maxPointsHeld; }

    void AddNotice(const std::string& text, bool urgent) override { notices.push_back({text, urgent}); }

    struct NoticeLine
    {
        std::string text;
        bool urgent;
    };
    int pointsHeld = 0;
    int maxPointsHeld = 0;
    float spawnRateScale = 1.0f;
    std::set<int> active;
    std::vector<std::string> queued;
    std::vector<std::string> calls; // activations, deactivations and steps, in order
    std::string idList = "3,7";
    std::vector<std::pair<int, float>> scores;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<NoticeLine> notices;
    std::vector<int> steps;
    int configured = 0;
    int hudBinds = 0;
};
