/*
 * Converts between the profile's stored section of campaign actions and the list in memory.
 * Reading filters the stored elements and hands them back without touching that list, which grows
 * only through Append and RecordAction. A save builds the section from the list alone, so the
 * stored actions must be replayed into it before the first RecordAction; otherwise that save would
 * replace the player's history with one action.
 */
#include "frontend/CampaignProgressLog.h"

#include "engine/Log.h"
#include "online/Profile.h"

#include <memory>
#include <tinyxml.h>

namespace
{
bool IsActionType(const std::string& type)
{
    return type == CCampaignProgressLog::kCompleteOperation ||
           type == CCampaignProgressLog::kCompleteResearch ||
           type == CCampaignProgressLog::kAdditionalReward || type == CCampaignProgressLog::kLossReward ||
           type == CCampaignProgressLog::kCheatUnlock;
}
} // namespace

CCampaignProgressLog::CCampaignProgressLog(CProfile& profile) : m_profile(profile) {}

std::vector<CampaignAction> CCampaignProgressLog::ReadStored() const
{
    return ReadSection(m_profile.GetSection(kSection));
}

std::vector<CampaignAction> CCampaignProgressLog::ReadSection(const TiXmlElement* section)
{
    std::vector<CampaignAction> actions;
    if (section == nullptr)
        return actions;
    int index = 0;
    for (const TiXmlNode* node = section->FirstChild(); node != nullptr; node = node->NextSibling())
    {
        const TiXmlElement* element = node->ToElement();
        if (element == nullptr)
            continue; // comments and blank text between actions
        // Counts elements from 1, skipped ones included, so a logged entry number can be found by
        // counting the section's elements and ignoring comments and text.
        ++index;
        if (element->ValueStr() != "action")
        {
            CLog::GetInstance().Printf("Campaign: skipping <%s> at entry %d of the progress log",
                                       element->Value(), index);
            continue;
        }
        CampaignAction action;
        if (const char* type = element->Attribute("type"))
            action.m_type = type;
        if (const char* target = element->Attribute("target"))
            action.m_target = target;
        if (!IsActionType(action.m_type))
        {
            CLog::GetInstance().Printf(
                "Campaign: skipping the unknown action \"%s\" at entry %d of the progress log",
                action.m_type.c_str(), index);
            continue;
        }
        actions.push_back(action);
    }
    return actions;
}

bool CCampaignProgressLog::RecordAction(const std::string& type, const std::string& target)
{
    // Appended before saving, so after a failure the next call writes this action along with its
    // own.
    m_actions.push_back({type, target});
    return SaveActions();
}

bool CCampaignProgressLog::SaveActions()
{
    auto* section = new TiXmlElement(kSection);
    for (const CampaignAction& action : m_actions)
    {
        // InsertEndChild stores a copy, so a local element is enough here.
        TiXmlElement child("action");
        child.SetAttribute("type", action.m_type);
        child.SetAttribute("target", action.m_target);
        section->InsertEndChild(child);
    }
    const TiXmlElement* stored = m_profile.GetSection(kSection);
    // Cloned before SetSection replaces the section, since the stored pointer cannot be relied on
    // afterwards. Stays null when the profile had no such section, and the rollback then removes
    // the new one instead.
    std::unique_ptr<TiXmlNode> previous(stored ? stored->Clone() : nullptr);
    // SetSection owns the element even when it drops it.
    const bool set = m_profile.SetSection(section);
    const bool saved = set && m_profile.Save();
    // The size question is asked only after a save that ran and failed in this call, so an earlier
    // save's answer is not mistaken for this one.
    m_profileFull = set && !saved && m_profile.WasLastSaveTooLong();
    if (m_profileFull)
    {
        // The document could never be saved again with this section in it.
        if (previous)
            m_profile.SetSection(static_cast<TiXmlElement*>(previous.release()));
        else if (TiXmlElement* added = m_profile.GetSection(kSection))
            added->Parent()->RemoveChild(added);
        CLog::GetInstance().Printf("Campaign: the progress log (%d actions) no longer fits in the profile; "
                                   "the progress saved before stays",
                                   static_cast<int>(m_actions.size()));
    }
    else if (!saved)
    {
        CLog::GetInstance().Printf(
            "Campaign: could not save the progress (%d actions); it is kept for the next save",
            static_cast<int>(m_actions.size()));
    }
    // A log refused for its size counts as unsaved too: m_actions still holds more than the
    // profile does.
    m_saveFailed = !saved;
    return saved;
}
