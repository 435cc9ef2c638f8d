#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// A bag of pitch multipliers: every shift is drawn once per cycle, in random
// order (the presentation generator, so sound never disturbs a replay). Each
// sound event keeps its own copy with its own bag.
class CPitchProfile
{
public:
    // id, then one multiplier per "shift" child with text. False without id.
    bool Parse(const TiXmlElement* element);
    // 1.0 without shifts.
    float NextShift();

    const std::string& GetId() const { return m_id; }
    const std::vector<float>& GetShifts() const { return m_shifts; }

private:
    std::string m_id;
    std::vector<float> m_shifts;
    std::vector<float> m_bag;
};
