#include "mission/ResearchItem.h"

#include "engine/ParamMap.h"
#include "engine/XmlValue.h"
#include "mission/CampaignRecordText.h"

#include <cmath>
#include <limits>
#include <tinyxml.h>

CResearchItem::CResearchItem(const TiXmlElement* element)
{
    Load(element);
}

void CResearchItem::Load(const TiXmlElement* element)
{
    m_id = CampaignChildText(element, "id", m_id);
    const TiXmlElement* effect = element != nullptr ? element->FirstChildElement("effect") : nullptr;
    std::string effectText;
    // The key counts only beside a value: a bare key would set a parameter
    // to nothing on every launch.
    if (effect != nullptr && !(effectText = CampaignChildText(element, "effect", "")).empty())
    {
        m_effectValue = effectText;
        if (const char* key = effect->Attribute("key"))
            m_effectKey = key;
    }
    m_title = CampaignChildText(element, "title", m_title);
    m_icon = CampaignChildText(element, "icon", m_icon);
    m_desc = CampaignChildText(element, "desc", m_desc);
    m_price = TextToInt(CampaignChildText(element, "price").c_str(), 0);
    m_relativePrice = TextToFloat(CampaignChildText(element, "relativeprice").c_str(), 0.0f);
    // "nan" in a hand-edited file must not turn every price into an
    // undefined conversion; a factor past a float's range (or "inf") is the
    // largest float, so the item stays dear rather than coming for its base
    // price alone.
    if (std::isnan(m_relativePrice))
        m_relativePrice = 0.0f;
    else if (std::isinf(m_relativePrice))
        m_relativePrice = std::copysign(std::numeric_limits<float>::max(), m_relativePrice);
    m_exhaustable = CampaignChildText(element, "exhaustable") == "true";
}

int32_t CResearchItem::GetPrice(int32_t basis) const
{
    // The product in float, as the campaign's prices were worked out: 0.7 of
    // 10 is 7, where a double would see 6.9999999 and charge 6.
    const float relative = m_relativePrice * static_cast<float>(basis);
    const double price = std::trunc(static_cast<double>(relative)) + m_price;
    // Held within an int so that a silly factor cannot wrap to a negative
    // price the shop would pay the player for.
    const double highest = std::numeric_limits<int32_t>::max();
    const double lowest = std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(price > highest ? highest : (price < lowest ? lowest : price));
}

void CResearchItem::ApplyEffect(CParamMap& params) const
{
    params.SetParam(m_effectKey, m_effectValue);
}
