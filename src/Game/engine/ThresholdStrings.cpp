#include "engine/ThresholdStrings.h"

#include <algorithm>
#include <cstdlib>
#include <tinyxml.h>

void CThresholdStrings::LoadFile(const std::string& path)
{
    m_entries.clear();
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()) || !document.RootElement())
        return;
    const TiXmlElement* table = document.FirstChildElement("ThresholdStrings");
    if (!table)
        return;
    for (const TiXmlElement* e = table->FirstChildElement("String"); e; e = e->NextSiblingElement("String"))
    {
        Entry entry;
        entry.text = e->GetText() ? e->GetText() : "";
        const char* threshold = e->Attribute("threshold");
        entry.threshold = threshold ? static_cast<float>(std::strtod(threshold, nullptr)) : 0.0f;
        m_entries.push_back(entry);
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.threshold < b.threshold; });
}

void CThresholdStrings::GetStrings(float value, std::vector<std::string>& out) const
{
    const auto end = std::upper_bound(m_entries.begin(), m_entries.end(), value,
                                      [](float v, const Entry& e) { return v < e.threshold; });
    for (auto it = m_entries.begin(); it != end; ++it)
        out.push_back(it->text);
}
