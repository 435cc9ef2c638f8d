#pragma once

#include <string>

// The objective statuses a level script names.
enum ObjectiveStatus
{
    OS_INCOMPLETE = 0,
    OS_COMPLETE = 1,
    OS_FAILED = 2,
    OS_CANCELLED = 3,
    OS_HIDDEN = 4,
};

// "incomplete", "complete", "failed", "cancelled" or "hidden" in any case;
// every other text reads as OS_INCOMPLETE, so a misspelt status never hides
// an objective the player needs to see.
int ParseObjectiveStatus(const std::string& text);

// The mission's objective list as the world's level scripts drive it. The
// objectives manager implements it; main thread only.
class IObjectiveList
{
public:
    virtual ~IObjectiveList() = default;
    // The tracker text shows beside the objective when not empty.
    virtual void AddObjective(const std::string& id, const std::string& text, int status,
                              const std::string& trackerText, float value) = 0;
    // Plays "CompletedObjective" when the objective becomes complete; an
    // unknown id changes nothing but still refreshes the HUD line.
    virtual void SetObjectiveStatus(const std::string& id, int status) = 0;
    virtual void SetObjectiveText(const std::string& id, const std::string& text) = 0;
    virtual bool HasObjective(const std::string& id) const = 0;
};
