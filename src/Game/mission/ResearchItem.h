#pragma once

#include <cstdint>
#include <string>

class CParamMap;
class TiXmlElement;

// One upgrade of the research shop, read from a "Research" element of the
// campaign file. While bought, its effect overrides one launch parameter of
// every mission. Owned by the campaign.
class CResearchItem
{
public:
    enum State : int32_t
    {
        RS_LOCKED = 0,
        RS_FOR_SALE = 1,
        RS_BOUGHT = 2,
    };

    explicit CResearchItem(const TiXmlElement* element);
    void Load(const TiXmlElement* element);

    // relativeprice x basis (truncated toward zero) + price; basis is the
    // campaign's current pay level.
    int32_t GetPrice(int32_t basis) const;
    // Sets the launch parameter named by the effect key to the effect text.
    void ApplyEffect(CParamMap& params) const;

    std::string GetId() const { return m_id; }
    std::string GetEffectKey() const { return m_effectKey; }
    std::string GetEffectValue() const { return m_effectValue; }
    std::string GetTitle() const { return m_title; }
    std::string GetIcon() const { return m_icon; }
    std::string GetDesc() const { return m_desc; }
    bool GetIsExhaustable() const { return m_exhaustable; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }

private:
    std::string m_id;
    std::string m_effectKey;
    std::string m_effectValue;
    std::string m_title;
    std::string m_icon;
    std::string m_desc;
    int32_t m_price = 0;
    float m_relativePrice = 0.0f;
    bool m_exhaustable = false;
    int32_t m_state = RS_LOCKED;
};
