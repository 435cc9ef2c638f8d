#pragma once

#include <string>

// What the campaign records ask of the campaign that holds them: their
// prerequisite tests look other records up by name, and an operation's
// rewards are run by the campaign, which alone knows what a reward string
// means. Implemented by the campaign model (frontend/CampaignModel.h).
class ICampaignState
{
public:
    virtual ~ICampaignState() = default;

    // The first lesson of that name exists and has been won at least once.
    virtual bool IsLessonPlayed(const std::string& name) const = 0;
    // The first research item of that id exists and is bought.
    virtual bool IsResearchCompleted(const std::string& id) const = 0;
    // Any operation of that name is completed.
    virtual bool IsOperationCompleted(const std::string& name) const = 0;
    // Runs one reward string (currency, unlocks, completions, ...).
    virtual void ApplyReward(const std::string& reward) = 0;
};
