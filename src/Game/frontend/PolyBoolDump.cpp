/*
 * Turns the XML dump into vectors of segments, polygons and sweep events, and counts the event
 * indices that name no segment. Load parses the file first and only then hands its root to Read,
 * which empties the old contents, so a failed parse leaves the last dump in place. Read collects
 * the children in file order and then checks the indices against the finished segment list.
 * Numbers that are missing or malformed become -1, which means "none" in segIdx and segIdx2 but
 * counts as bad in a sweepline.
 */
#include "frontend/PolyBoolDump.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tinyxml.h>

const char* const CPolyBoolDump::kFileName = "CPolyBoolOps.xml";

namespace
{
std::string ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

// A whole decimal int; fallback for anything else (empty, words, overflow).
int ParseIndex(const char* text, int fallback)
{
    if (!text || !*text)
        return fallback;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = strtol(text, &end, 10);
    // "12abc" leaves end at the "a" and gives the fallback. The int range test matters where long
    // is wider: 3000000000 then parses without an error but would not survive the cast.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return fallback;
    return static_cast<int>(value);
}

int ChildIndex(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement(name);
    return ParseIndex(child ? child->GetText() : nullptr, -1);
}
} // namespace

void CPolyBoolDump::Read(const TiXmlElement* root)
{
    m_segments.clear();
    m_polygons.clear();
    m_events.clear();
    m_badIndices = 0;
    if (!root)
        return;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->ValueStr();
        if (name == "Segment")
        {
            Segment segment;
            segment.ReadXML(child);
            m_segments.push_back(segment);
        }
        else if (name == "Polygon")
        {
            CPolygon polygon;
            polygon.ReadXML(child);
            m_polygons.push_back(std::move(polygon));
        }
        else if (name == "XEvent")
        {
            XEvent event;
            event.action = ChildText(child, "action");
            event.type = ChildText(child, "type");
            if (const TiXmlElement* position = child->FirstChildElement("vect2f"))
                event.position.ReadXML(position);
            event.segIdx = ChildIndex(child, "segIdx");
            event.segIdx2 = ChildIndex(child, "segIdx2");
            // An unreadable entry is kept as -1 rather than dropped, so the entries after it keep
            // their place in the sweep order.
            for (const TiXmlElement* index = child->FirstChildElement("sweeplineIdx"); index;
                 index = index->NextSiblingElement("sweeplineIdx"))
                event.sweepline.push_back(ParseIndex(index->GetText(), -1));
            m_events.push_back(std::move(event));
        }
    }
    // Segments may follow the events that name them, so indices are checked
    // once the whole dump is read.
    for (const XEvent& event : m_events)
    {
        // Each test adds 0 or 1. With four segments, a segIdx of 4 counts, 3 does not, and -1 is
        // passed over as "none".
        m_badIndices += (event.segIdx >= 0 && !HasSegment(event.segIdx));
        m_badIndices += (event.segIdx2 >= 0 && !HasSegment(event.segIdx2));
        for (int index : event.sweepline)
            m_badIndices += !HasSegment(index);
    }
    if (m_badIndices > 0)
        CLog::GetInstance().Printf(
            "Polygon dump: %d segment indices name no segment of the %d; they are not drawn", m_badIndices,
            static_cast<int>(m_segments.size()));
}

bool CPolyBoolDump::Load(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFileAtPath(path, document) || !document.RootElement())
    {
        CLog::GetInstance().Printf("Polygon dump: %s cannot be read: %s", path.c_str(), document.ErrorDesc());
        return false;
    }
    Read(document.RootElement());
    return true;
}
