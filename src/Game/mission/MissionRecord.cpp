/*
 * Keeps one mission's reward as read from XML and turns it into a binding once the outcome is set.
 * LoadXML fills the type, the reward and the bind id, then copies the reward into the game
 * parameters. The title and icon getters look the reward up in a fixed table, and ApplyBindFactor
 * weighs type against outcome, so SetOutcome has to come before it.
 */
#include "mission/MissionRecord.h"

#include <tinyxml.h>

namespace
{
struct RewardLook
{
    const char* reward;
    const char* title;
    const char* icon;
};

const RewardLook kRewardLooks[] = {
    {"MR_OPERATION", "MR_OPERATION", "UIOpCircle"},
    {"MR_HUM_BPCRATES", "MR_HUM_BPCRATES", "UIFactorHBP"},
    {"MR_HUM_APCRATES", "MR_HUM_APCRATES", "UIFactorHAP"},
    {"MR_HUM_UPCRATES", "MR_HUM_UPCRATES", "UIFactorHAP"},
    {"MR_HUM_ABSTRUCTS", "MR_HUM_ABSTRUCTS", "UIFactorHAbSt"},
    {"MR_ALI_MUTATION", "MR_ALI_MUTATION", "UIFactorAMut"},
    {"MR_ALI_INFSTRUCTS", "MR_ALI_INFSTRUCTS", "UIFactorAInfSt"},
    {"InvulnerabilityPower", "Invulnerability Power", "UIFactorHBP"},
    {"RegenerationPower", "Regeneration Power", "UIFactorAMut"},
};

// Exact, case-sensitive match; the pointer leads into the static table, so the caller must not
// free it.
const RewardLook* FindLook(const std::string& reward)
{
    for (const RewardLook& look : kRewardLooks)
        if (reward == look.reward)
            return &look;
    return nullptr;
}

MissionType ParseMissionType(const char* text)
{
    // GetText gives null for an element without text, and a std::string must not be built from
    // null.
    const std::string type = text ? text : "";
    if (type == "MT_ALIEN")
        return MT_ALIEN;
    if (type == "MT_HUMAN")
        return MT_HUMAN;
    if (type == "MT_OPERATION")
        return MT_OPERATION;
    return MT_NONE;
}
} // namespace

CMissionRecord::CMissionRecord(const TiXmlElement* element)
{
    LoadXML(element);
}

void CMissionRecord::LoadXML(const TiXmlElement* element)
{
    if (element)
    {
        if (const TiXmlElement* type = element->FirstChildElement("Type"))
            m_type = ParseMissionType(type->GetText());
        if (const TiXmlElement* reward = element->FirstChildElement("Reward"))
        {
            m_reward = reward->GetText() ? reward->GetText() : "";
            // Without the attribute the earlier id stays, while an empty "Reward" element clears
            // the name.
            if (const char* bindId = reward->Attribute("bindid"))
                m_bindId = bindId;
        }
        if (const TiXmlElement* params = element->FirstChildElement("GameParams"))
            m_gameParams.LoadXML(params);
    }
    // Comes after GameParams so that a "Reward" in there is overwritten; it runs for a null
    // element too.
    m_gameParams.SetParam("Reward", m_reward);
}

std::string CMissionRecord::GetRewardTitle() const
{
    const RewardLook* look = FindLook(m_reward);
    return look ? look->title : "";
}

std::string CMissionRecord::GetRewardIcon() const
{
    const RewardLook* look = FindLook(m_reward);
    return look ? look->icon : "";
}

void CMissionRecord::ApplyBindFactor(CParamMap& params) const
{
    if (m_reward.empty())
        return;
    // For MT_ALIEN the right side is false, so a won mission returns here and a lost one binds.
    // For the other types, MT_NONE included, it is the reverse.
    if (m_outcome != (m_type != MT_ALIEN))
        return;
    params.SetParam("BindFactor:" + m_reward, m_bindId);
}
