#pragma once

#include <cstdint>
#include <string>
#include <vector>

class COperation;
class ICampaignState;
class TiXmlElement;

// One playable mission of the campaign, read from a "Lesson" element of the
// campaign file. The campaign gives it a map node (a COperation) once it has
// been available, and the node then follows its state. Owned by the campaign.
class CLesson
{
public:
    enum State : int32_t
    {
        LS_AVAILABLE = 0,
        LS_LOCKED = 1,
        LS_COMPLETED = 2,
    };

    explicit CLesson(const TiXmlElement* element);
    // Reads the fields; locked when there is a prereq (techreqs do not lock).
    void Load(const TiXmlElement* element);

    // Every prereq lesson won and every techreq item bought.
    bool ArePrereqsMet(const ICampaignState& campaign) const;
    // Sum of the "Currency:" rewards.
    int32_t GetCurrencyReward() const;
    // Appends each reward, in order, to the lesson's node.
    void CopyRewardsTo(COperation& node) const;

    void AddPrereq(const std::string& name) { m_prereqs.push_back(name); }
    void AddTechreq(const std::string& id) { m_techreqs.push_back(id); }
    void AddReward(const std::string& reward) { m_rewards.push_back(reward); }

    std::string GetName() const { return m_name; }
    std::string GetLessonPath() const { return m_lessonPath; }
    std::string GetLevelPath() const { return m_levelPath; }
    std::string GetTitle() const { return m_title; }
    std::string GetSubtitle() const { return m_subtitle; }
    std::string GetBriefing() const { return m_briefing; }
    std::string GetType() const { return m_type; }
    std::string GetBriefingPortrait() const { return m_briefingPortrait; }
    std::string GetJournalDate() const { return m_journalDate; }
    std::string GetJournalText() const { return m_journalText; }
    std::string GetJournalPortrait() const { return m_journalPortrait; }
    const std::vector<std::string>& GetPrereqs() const { return m_prereqs; }
    const std::vector<std::string>& GetTechreqs() const { return m_techreqs; }
    const std::vector<std::string>& GetRewards() const { return m_rewards; }
    int32_t GetMaxBonusPay() const { return m_maxBonusPay; }
    bool GetIsRepeatable() const { return m_repeatable; }
    bool GetWasPlayed() const { return m_wasPlayed; }
    void SetWasPlayed(bool played) { m_wasPlayed = played; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }

private:
    std::string m_name;
    std::vector<std::string> m_prereqs;
    std::vector<std::string> m_techreqs;
    std::vector<std::string> m_rewards;
    int32_t m_maxBonusPay = 0;
    std::string m_lessonPath;
    std::string m_levelPath;
    std::string m_title;
    std::string m_subtitle;
    std::string m_type;
    int32_t m_state = LS_LOCKED;
    bool m_wasPlayed = false;
    bool m_repeatable = false;
    std::string m_briefing;
    std::string m_briefingPortrait;
    std::string m_journalDate;
    std::string m_journalText;
    std::string m_journalPortrait;
};
