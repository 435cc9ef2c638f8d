/*
 * Keeps objectives in a map that tests can read directly, and counts the status and text changes
 * asked for. Attaching the UI only counts the call and keeps the statistics pointer last given,
 * which is not owned here.
 */
#pragma once

#include "world/contracts/ObjectiveManager.h"

#include <map>
#include <string>

// The objectives' contract on a map by id: a change to an unknown id changes
// nothing but still counts as a refresh of the HUD's line.
class CFakeObjectiveManager : public IObjectiveManager
{
public:
    struct Objective
    {
        std::string text;
        int status;
        std::string tracker;
        float value;
    };
    void AddObjective(const std::string& id, const std::string& text, int status, const std::string& tracker,
                      float value) override
    {
        // Adding under an id already present replaces all four fields, and refreshes does not
        // move.
        objectives[id] = {text, status, tracker, value};
    }
    void ChangeObjectiveStatus(const std::string& id, int status) override
    {
        ++refreshes;
        // Looking up with find matters: operator[] would create the unknown id, and
        // GetObjectiveExists would then report it.
        auto found = objectives.find(id);
        if (found != objectives.end())
            found->second.status = status;
    }
    void ChangeObjectiveText(const std::string& id, const std::string& text) override
    {
        ++refreshes;
        auto found = objectives.find(id);
        if (found != objectives.end())
            found->second.text = text;
    }
    bool GetObjectiveExists(const std::string& id) const override { return objectives.count(id) != 0; }
    void AttachUI(CUIParent&, IStatManager* stats) override
    {
        ++attached;
        attachedStats = stats;
    }

    std::map<std::string, Objective> objectives;
    int refreshes = 0;
    int attached = 0;
    IStatManager* attachedStats = nullptr;
};
