#pragma once

#include <string>
#include <vector>

class CProfile;
class TiXmlElement;

// One lasting change of a campaign, as the profile keeps it.
struct CampaignAction
{
    std::string m_type;
    std::string m_target;
};

// The campaign's progress: the actions that made it, kept in the player's
// profile as the section "CampaignActions" and replayed whole when the
// campaign screen opens. Nothing else of the campaign is stored, so the log is
// the player's save: it is written whole after every action through the
// profile's atomic save, and a failed save is remembered for the screen to
// show, never dropped silently. Main thread.
class CCampaignProgressLog
{
public:
    static constexpr const char* kSection = "CampaignActions";
    static constexpr const char* kCompleteOperation = "CompleteOperation";
    static constexpr const char* kCompleteResearch = "CompleteResearch";
    static constexpr const char* kAdditionalReward = "AdditionalReward";
    static constexpr const char* kLossReward = "LossReward";
    static constexpr const char* kCheatUnlock = "CheatUnlock";

    // The profile is not owned; it must outlive the log.
    explicit CCampaignProgressLog(CProfile& profile);

    // The stored actions in document order. A child that is not an "action"
    // element, or one whose type is not an action type, is skipped with a log
    // line; a missing attribute reads as empty.
    std::vector<CampaignAction> ReadStored() const;
    static std::vector<CampaignAction> ReadSection(const TiXmlElement* section);

    // Appends without saving: the replay rebuilds the log this way.
    void Append(const CampaignAction& action) { m_actions.push_back(action); }
    // Appends and saves the whole log; false when the save failed.
    bool RecordAction(const std::string& type, const std::string& target);
    // Writes the log as the profile's section and saves the profile. On
    // failure the action stays in the log (the next save retries it) and the
    // failure is remembered. A log grown past what a profile may hold is
    // refused: the profile keeps its last saved section, so the stored file
    // stays loadable and the profile's other saves (key bindings) still work.
    bool SaveActions();

    const std::vector<CampaignAction>& GetActions() const { return m_actions; }
    bool IsEmpty() const { return m_actions.empty(); }
    // The last save failed and no later one has succeeded.
    bool HasUnsavedProgress() const { return m_saveFailed; }
    // That failure was the profile's size limit, which retrying never mends.
    bool IsProfileFull() const { return m_profileFull; }

private:
    CProfile& m_profile;
    std::vector<CampaignAction> m_actions;
    bool m_saveFailed = false;
    bool m_profileFull = false;
};
