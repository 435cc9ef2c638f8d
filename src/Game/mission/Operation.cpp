#include "mission/Operation.h"

#include "mission/CampaignRecordText.h"
#include "mission/CampaignState.h"

#include <tinyxml.h>

COperation::COperation(const TiXmlElement* element) : m_state(OS_LOCKED)
{
    Load(element);
}

void COperation::Load(const TiXmlElement* element)
{
    m_name = CampaignChildText(element, "name", m_name);
    m_text = CampaignChildText(element, "text", m_text);
    m_title = CampaignChildText(element, "title", m_title);
    m_marker = CampaignChildText(element, "marker", m_marker);
    for (const std::string& reward : CampaignChildTexts(element, "reward"))
        AddReward(reward);
    for (const std::string& name : CampaignChildTexts(element, "prereq"))
        AddPrereq(name);
    // A parameter without text is set empty rather than left out, so a level
    // sees the key the author wrote.
    if (const TiXmlElement* params = element != nullptr ? element->FirstChildElement("GameParams") : nullptr)
        m_gameParams.LoadXML(params);
    m_state = m_prereqs.empty() ? OS_AVAILABLE : OS_LOCKED;
}

bool COperation::ArePrereqsMet(const ICampaignState& campaign) const
{
    for (const std::string& name : m_prereqs)
        if (!campaign.IsOperationCompleted(name))
            return false;
    return true;
}

int32_t COperation::GrantRewards(ICampaignState& campaign) const
{
    // A copy: a reward may append lesson nodes to the list holding this one.
    const std::vector<std::string> rewards = m_rewards;
    for (const std::string& reward : rewards)
        campaign.ApplyReward(reward);
    return static_cast<int32_t>(rewards.size());
}

int32_t COperation::GetCurrencyReward() const
{
    return CampaignCurrencyOf(m_rewards);
}
