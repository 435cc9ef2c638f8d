/*
 * Turns the children of a TinyXML element into plain strings and adds up the currency among reward
 * strings. Both text readers go through FirstNodeText, so they agree on what counts as text. They
 * part over a child without it: the single reader gives its fallback, the list reader an empty
 * string.
 */
#include "mission/CampaignRecordText.h"

#include "engine/XmlValue.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Only the first node counts: "<title><b/>x</title>" has no title.
bool FirstNodeText(const TiXmlElement* element, std::string& text)
{
    const TiXmlNode* first = element->FirstChild();
    if (first == nullptr || first->ToText() == nullptr)
        return false;
    text = first->Value();
    return true;
}

const char kCurrencyPrefix[] = "Currency:";
} // namespace

std::string CampaignChildText(const TiXmlElement* parent, const char* name, const std::string& fallback)
{
    const TiXmlElement* child = parent != nullptr ? parent->FirstChildElement(name) : nullptr;
    std::string text;
    if (child == nullptr || !FirstNodeText(child, text))
        return fallback;
    return text;
}

std::vector<std::string> CampaignChildTexts(const TiXmlElement* parent, const char* name)
{
    std::vector<std::string> texts;
    if (parent == nullptr)
        return texts;
    for (const TiXmlElement* child = parent->FirstChildElement(name); child != nullptr;
         child = child->NextSiblingElement(name))
    {
        std::string text;
        // The result is ignored on purpose: on failure the string stays empty, and that empty
        // entry is what the list has to hold.
        FirstNodeText(child, text);
        texts.push_back(text);
    }
    return texts;
}

int CampaignCurrencyOf(const std::vector<std::string>& rewards)
{
    // Summed wide and held within an int at each reward: a campaign file's
    // two large rewards must not wrap round to a debt.
    int64_t sum = 0;
    // The prefix is nine characters without its closing zero; "Currency:250" and "Currency:50"
    // give 300, and an entry beginning otherwise is passed over.
    for (const std::string& reward : rewards)
        if (reward.compare(0, sizeof(kCurrencyPrefix) - 1, kCurrencyPrefix) == 0)
            sum = std::clamp<int64_t>(sum + TextToInt(reward.c_str() + sizeof(kCurrencyPrefix) - 1, 0),
                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(sum);
}
