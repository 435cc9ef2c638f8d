/*
 * Fills a CLesson from its campaign element and tests it against the campaign's progress. The
 * constructor runs Load, which reads the text fields, appends the repeated elements to three lists
 * and then derives the starting state. ArePrereqsMet and the reward methods only read those lists;
 * changing the state later is left to SetState.
 */
#include "mission/Lesson.h"

#include "engine/XmlValue.h"
#include "mission/CampaignRecordText.h"
#include "mission/CampaignState.h"
#include "mission/Operation.h"

CLesson::CLesson(const TiXmlElement* element)
{
    Load(element);
}

void CLesson::Load(const TiXmlElement* element)
{
    m_name = CampaignChildText(element, "name", m_name);
    m_lessonPath = CampaignChildText(element, "lessonpath", m_lessonPath);
    m_levelPath = CampaignChildText(element, "levelpath", m_levelPath);
    m_title = CampaignChildText(element, "title", m_title);
    m_subtitle = CampaignChildText(element, "subtitle", m_subtitle);
    m_briefing = CampaignChildText(element, "Briefing", m_briefing);
    m_briefingPortrait = CampaignChildText(element, "BriefingPortrait", m_briefingPortrait);
    m_journalDate = CampaignChildText(element, "JournalDate", m_journalDate);
    m_journalText = CampaignChildText(element, "JournalText", m_journalText);
    m_journalPortrait = CampaignChildText(element, "JournalPortrait", m_journalPortrait);
    m_type = CampaignChildText(element, "type", m_type);
    // The lists are appended to and not cleared first, so a second Load on the same object would
    // add its entries to the earlier ones.
    for (const std::string& name : CampaignChildTexts(element, "prereq"))
        AddPrereq(name);
    for (const std::string& id : CampaignChildTexts(element, "techreq"))
        AddTechreq(id);
    for (const std::string& reward : CampaignChildTexts(element, "reward"))
        AddReward(reward);
    m_maxBonusPay = TextToInt(CampaignChildText(element, "maxbonuspay").c_str(), 0);
    // Only the exact text "true" counts; "True" or "1" leaves the lesson unrepeatable.
    m_repeatable = CampaignChildText(element, "repeatable") == "true";
    // Has to follow the prereq loop, since it looks at the filled list.
    m_state = m_prereqs.empty() ? LS_AVAILABLE : LS_LOCKED;
}

bool CLesson::ArePrereqsMet(const ICampaignState& campaign) const
{
    // An empty list passes, so a lesson without requirements is met at once.
    for (const std::string& name : m_prereqs)
        if (!campaign.IsLessonPlayed(name))
            return false;
    for (const std::string& id : m_techreqs)
        if (!campaign.IsResearchCompleted(id))
            return false;
    return true;
}

int32_t CLesson::GetCurrencyReward() const
{
    return CampaignCurrencyOf(m_rewards);
}

void CLesson::CopyRewardsTo(COperation& node) const
{
    for (const std::string& reward : m_rewards)
        node.AddReward(reward);
}
