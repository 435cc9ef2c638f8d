#include "audio/PitchProfile.h"

#include "engine/CheckedNumber.h"
#include "engine/RandomGenerator.h"

#include <cstdlib>
#include <tinyxml.h>

bool CPitchProfile::Parse(const TiXmlElement* element)
{
    const char* id = element->Attribute("id");
    m_id = id ? id : "";
    if (m_id.empty())
        return false;
    for (const TiXmlElement* e = element->FirstChildElement("shift"); e; e = e->NextSiblingElement("shift"))
    {
        const char* text = e->GetText();
        // Beyond a float's range the conversion would be undefined; a shift
        // that is no number leaves the pitch alone, as OpenAL would.
        if (text)
            m_shifts.push_back(CheckedFloat(atof(text), 1.0f));
    }
    m_bag = m_shifts;
    return true;
}

float CPitchProfile::NextShift()
{
    if (m_shifts.empty())
        return 1.0f;
    if (m_bag.empty())
        m_bag = m_shifts;
    const int j =
        CRandomGenerator::GetPresentationInstance().GetRangeInt(0, static_cast<int>(m_bag.size()) - 1);
    const float shift = m_bag[j];
    m_bag[j] = m_bag.back();
    m_bag.pop_back();
    return shift;
}
