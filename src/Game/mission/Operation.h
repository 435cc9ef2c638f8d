#pragma once

#include "engine/ParamMap.h"

#include <cstdint>
#include <string>
#include <vector>

class ICampaignState;
class TiXmlElement;

// One node of the campaign map: an "Operation" element of the campaign file,
// or the node the campaign builds for a lesson that became available (name
// "#Lesson:" + the lesson's, filled through the setters). Completing it runs
// its rewards; launching it starts a level with its game parameters. Owned
// by the campaign.
class COperation
{
public:
    enum State : int32_t
    {
        OS_AVAILABLE = 0,
        OS_LOCKED = 1,
        OS_COMPLETED = 2,
    };

    // An empty node, available: the campaign fills a lesson's node itself.
    COperation() = default;
    // Reads the element; locked when it names a prereq.
    explicit COperation(const TiXmlElement* element);
    void Load(const TiXmlElement* element);

    // Every prereq operation completed (none: met).
    bool ArePrereqsMet(const ICampaignState& campaign) const;
    // Runs every reward through the campaign, in order; the count run.
    int32_t GrantRewards(ICampaignState& campaign) const;
    // Sum of the "Currency:" rewards.
    int32_t GetCurrencyReward() const;

    std::string GetName() const { return m_name; }
    std::string GetMarker() const { return m_marker; }
    std::string GetTitle() const { return m_title; }
    std::string GetSubtitle() const { return m_subtitle; }
    std::string GetRewardText() const { return m_rewardText; }
    std::string GetText() const { return m_text; }
    std::string GetType() const { return m_type; }
    std::string GetLessonName() const { return m_lessonName; }
    std::string GetPortrait() const { return m_portrait; }
    const std::vector<std::string>& GetPrereqs() const { return m_prereqs; }
    const std::vector<std::string>& GetRewards() const { return m_rewards; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    const CParamMap& GetGameParams() const { return m_gameParams; }

    void SetName(const std::string& name) { m_name = name; }
    void SetTitle(const std::string& title) { m_title = title; }
    void SetSubtitle(const std::string& subtitle) { m_subtitle = subtitle; }
    void SetRewardText(const std::string& text) { m_rewardText = text; }
    void SetText(const std::string& text) { m_text = text; }
    void SetType(const std::string& type) { m_type = type; }
    void SetLessonName(const std::string& name) { m_lessonName = name; }
    void SetPortrait(const std::string& portrait) { m_portrait = portrait; }
    void SetGameParam(const std::string& key, const std::string& value) { m_gameParams.SetParam(key, value); }
    void AddPrereq(const std::string& name) { m_prereqs.push_back(name); }
    void AddReward(const std::string& reward) { m_rewards.push_back(reward); }

private:
    std::string m_name;
    std::string m_marker;
    int32_t m_state = OS_AVAILABLE;
    std::vector<std::string> m_prereqs;
    std::vector<std::string> m_rewards;
    CParamMap m_gameParams;
    std::string m_title;
    std::string m_subtitle;
    std::string m_rewardText;
    std::string m_text;
    std::string m_type;
    std::string m_portrait;
    std::string m_lessonName;
};
