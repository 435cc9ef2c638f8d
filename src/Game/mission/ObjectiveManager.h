#pragma once

#include "world/contracts/ObjectiveManager.h"

#include <string>
#include <vector>

class CUIObjectivesList;

// The mission's objectives: texts with a check box, in order of addition,
// mirrored into the HUD's "Objectives" list and announced by sound
// ("NewObjective", "CompletedObjective"). Ids need not be unique; a change
// reaches the first objective of the id. A list attached after objectives
// were added (the level script's first run comes before the HUD, and a
// video mode change builds the HUD anew) is given a line for each of them,
// so no objective goes missing from the screen.
//
// The world owns it as a service. Main thread, except that the world builds
// it and runs the level script's first calls on the level-loading thread.
class CObjectiveManager : public IObjectiveManager
{
public:
    struct Objective
    {
        int m_status;
        std::string m_id;
        std::string m_text;
        // What the line shows of a stat tracker: its name (empty for none)
        // and the resolution its figures are divided by.
        std::string m_tracker;
        float m_resolution;
    };

    // Every objective gone and no list kept (the list's lines stay).
    void Clear();

    // A resolution at or below 0 (or not a number) would divide the
    // tracker's figures by nothing: it reads as 1.
    void AddObjective(const std::string& id, const std::string& text, int status, const std::string& tracker,
                      float resolution) override;
    void ChangeObjectiveStatus(const std::string& id, int status) override;
    void ChangeObjectiveText(const std::string& id, const std::string& text) override;
    bool GetObjectiveExists(const std::string& id) const override;
    void AttachUI(CUIParent& root, IStatManager* stats) override;

    const std::vector<Objective>& GetObjectives() const { return m_objectives; }

private:
    void ShowLine(const Objective& objective);

    std::vector<Objective> m_objectives;
    CUIObjectivesList* m_list = nullptr;
};
