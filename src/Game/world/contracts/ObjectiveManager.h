#pragma once

#include <string>

class CUIParent;
class IStatManager;

// The objective statuses a level script names.
enum ObjectiveStatus
{
    OBJ_INCOMPLETE = 0,
    OBJ_COMPLETE = 1,
    OBJ_FAILED = 2,
    OBJ_CANCELLED = 3,
    OBJ_HIDDEN = 4,
};

// "incomplete", "complete", "failed", "cancelled" or "hidden" in any case;
// every other text reads as OBJ_INCOMPLETE, so a misspelt status never hides
// an objective the player needs to see.
int ParseObjectiveStatus(const std::string& text);

// The mission's objectives as the world, its level scripts and the trigger
// procedures reach them. The mission rules' CObjectiveManager implements it;
// the world owns it through its services (a missing one: the calls log and do
// nothing, and no objective exists). Main thread, except that the world
// builds it on the level-loading thread.
class IObjectiveManager
{
public:
    virtual ~IObjectiveManager() = default;
    // The tracker text shows beside the objective when not empty; value is
    // its resolution. An objective whose text is longer than the HUD shows
    // (ui/HudText.h) is refused with a log line, as a new text for one is.
    virtual void AddObjective(const std::string& id, const std::string& text, int status,
                              const std::string& trackerText, float value) = 0;
    // Plays "CompletedObjective" when the objective becomes complete; an
    // unknown id changes nothing but still refreshes the HUD line.
    virtual void ChangeObjectiveStatus(const std::string& id, int status) = 0;
    virtual void ChangeObjectiveText(const std::string& id, const std::string& text) = 0;
    virtual bool GetObjectiveExists(const std::string& id) const = 0;
    // Each time the HUD is built: keeps its "Objectives" list, whose lines
    // read tracker progress from the statistics (null without them).
    virtual void AttachUI(CUIParent& root, IStatManager* stats) = 0;
};
