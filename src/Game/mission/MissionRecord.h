#pragma once

#include "engine/ParamMap.h"

#include <string>

class TiXmlElement;

enum MissionType
{
    MT_NONE = 0,
    MT_ALIEN = 1,
    MT_HUMAN = 2,
    MT_OPERATION = 3,
};

// A mission's reward as its XML element gives it: the mission's type
// ("Type"), the reward name with the id of the object it is bound to
// ("Reward" and its "bindid"), and its game parameters ("GameParams", whose
// "Reward" the record sets to the reward name). Once its outcome is known it
// writes the binding, "BindFactor:" + reward = bind id, into a parameter map
// for the level that hands out the reward. A plain value.
class CMissionRecord
{
public:
    explicit CMissionRecord(const TiXmlElement* element);

    // Reads the children over the present values, then the "Reward" parameter.
    void LoadXML(const TiXmlElement* element);

    MissionType GetType() const { return m_type; }
    const std::string& GetReward() const { return m_reward; }
    const std::string& GetBindId() const { return m_bindId; }
    CParamMap& GetGameParams() { return m_gameParams; }
    const CParamMap& GetGameParams() const { return m_gameParams; }
    bool GetOutcome() const { return m_outcome; }
    void SetOutcome(bool outcome) { m_outcome = outcome; }

    // What the HUD shows of the reward; "" for a reward it does not know.
    std::string GetRewardTitle() const;
    std::string GetRewardIcon() const;

    // Writes the binding when the outcome earns the reward: an alien
    // mission's reward is the aliens' (bound when the marines lost), any
    // other mission's the marines' (bound when they won). Nothing without a
    // reward.
    void ApplyBindFactor(CParamMap& params) const;

private:
    MissionType m_type = MT_NONE;
    std::string m_reward;
    std::string m_bindId;
    bool m_outcome = false;
    CParamMap m_gameParams;
};
