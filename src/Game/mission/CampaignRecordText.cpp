#include "mission/CampaignRecordText.h"

#include "engine/XmlValue.h"

#include <tinyxml.h>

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
        FirstNodeText(child, text);
        texts.push_back(text);
    }
    return texts;
}

int CampaignCurrencyOf(const std::vector<std::string>& rewards)
{
    int sum = 0;
    for (const std::string& reward : rewards)
        if (reward.compare(0, sizeof(kCurrencyPrefix) - 1, kCurrencyPrefix) == 0)
            sum += TextToInt(reward.c_str() + sizeof(kCurrencyPrefix) - 1, 0);
    return sum;
}
