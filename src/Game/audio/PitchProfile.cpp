#include "audio/PitchProfile.h"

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
        if (text)
            m_shifts.push_back(static_cast<float>(atof(text)));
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
