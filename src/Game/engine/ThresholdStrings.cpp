/*
 * Loads a table of texts with numeric thresholds and answers which of them a value has reached.
 * LoadFile empties the table before reading, fills it in file order and then sorts it; GetStrings
 * depends on that order for its binary search.
 */
#include "engine/ThresholdStrings.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"

#include <algorithm>
#include <tinyxml.h>

bool CThresholdStrings::LoadFile(const std::string& name)
{
    m_entries.clear();
    TiXmlDocument document;
    if (!LoadXmlFile(name, document))
    {
        CLog::GetInstance().Printf("CThresholdStrings: cannot load %s: %s", name.c_str(),
                                   document.ErrorDesc());
        return false;
    }
    const TiXmlElement* table = document.FirstChildElement("ThresholdStrings");
    if (!table)
    {
        CLog::GetInstance().Printf("CThresholdStrings: %s holds no ThresholdStrings table", name.c_str());
        return false;
    }
    for (const TiXmlElement* e = table->FirstChildElement("String"); e; e = e->NextSiblingElement("String"))
    {
        Entry entry;
        entry.text = e->GetText() ? e->GetText() : "";
        // A String without a readable threshold gets 0, so any value from 0 up collects it.
        entry.threshold = XmlFloatAttribute(e, "threshold", 0.0f);
        m_entries.push_back(entry);
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.threshold < b.threshold; });
    return true;
}

void CThresholdStrings::GetStrings(float value, std::vector<std::string>& out) const
{
    // The bound is the first threshold above the value: with 0, 10 and 20, a value of 10 stops at
    // 20 and yields two texts.
    const auto end = std::upper_bound(m_entries.begin(), m_entries.end(), value,
                                      [](float v, const Entry& e) { return v < e.threshold; });
    for (auto it = m_entries.begin(); it != end; ++it)
        out.push_back(it->text);
}
