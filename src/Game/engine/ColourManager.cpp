/*
 * Keeps a table of colours by id, filled from manifest elements and stored ready for blending.
 * Loading overwrites an entry whose id comes again, and lookups return a reference either into the
 * table or to the default member.
 */
#include "engine/ColourManager.h"

#include "engine/Log.h"
#include "engine/XmlValue.h"

#include <tinyxml.h>

CColourManager& CColourManager::GetInstance()
{
    static CColourManager* instance = new CColourManager();
    return *instance;
}

bool CColourManager::Initialize(const TiXmlElement* section)
{
    if (!section)
        return true;
    for (const TiXmlElement* element = section->FirstChildElement("colour"); element;
         element = element->NextSiblingElement("colour"))
    {
        const char* id = element->Attribute("id");
        if (!id || !*id)
            continue;
        const char* text = element->Attribute("color");
        // Unreadable text is only logged: the entry is still stored, with whatever ParseColour
        // makes of it.
        if (text && *text && !IsColourText(text))
            CLog::GetInstance().Printf("CColourManager: colour '%s' has the unreadable text '%s'", id, text);
        CColour colour =
            text && *text
                ? ParseColour(text)
                : CColour(XmlFloatAttribute(element, "r", 0.0f), XmlFloatAttribute(element, "g", 0.0f),
                          XmlFloatAttribute(element, "b", 0.0f), XmlFloatAttribute(element, "a", 0.0f));
        const float glow = XmlFloatAttribute(element, "glow", 0.0f);
        // The channels must be multiplied before glow lowers alpha. With r 1, a 0.5 and glow 0.5
        // this stores r 0.5 and a 0.25; the other order would dim r to 0.25.
        colour.r *= colour.a;
        colour.g *= colour.a;
        colour.b *= colour.a;
        colour.a *= 1.0f - glow;
        m_colours[id] = colour;
    }
    return true;
}

const CColour& CColourManager::GetColour(const std::string& id) const
{
    const auto found = m_colours.find(id);
    return found == m_colours.end() ? m_default : found->second;
}

const char* GetColoursSectionName()
{
    return "colours";
}
