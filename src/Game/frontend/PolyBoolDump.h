#pragma once

#include "engine/Segment.h"
#include "engine/Vect2f.h"
#include "map/Polygon.h"

#include <string>
#include <vector>

class TiXmlElement;

// One step of the sweep of the polygon boolean operations, as dumped.
struct XEvent
{
    std::string action; // "scanned", "polyconstructstart", ...
    std::string type;   // "IET_CROSS_POINT", "IET_LEFT_ENDPOINT", ...
    vect2f position;
    int segIdx = -1;  // negative for none
    int segIdx2 = -1; // negative for none
    // Segment indices in the sweep structure, in order.
    std::vector<int> sweepline;
};

// The dump the polygon boolean operations write ("CPolyBoolOps.xml"): its
// segments, polygons and sweep events in file order. The dump is a developer's
// file and may be cut short or hand-edited, so an event's segment indices are
// not trusted: HasSegment says whether one names a segment of this dump.
// An event element that lacks a part reads as if the part were empty: no
// action or type, the origin, no segments.
class CPolyBoolDump
{
public:
    static const char* const kFileName; // "CPolyBoolOps.xml", in the working folder

    // Replaces the contents with the root's children. Logs once how many
    // event indices name no segment.
    void Read(const TiXmlElement* root);
    // False (logged) when the file cannot be read or parsed or has no root:
    // the contents are then unchanged.
    bool Load(const std::string& path);

    const std::vector<Segment>& GetSegments() const { return m_segments; }
    const std::vector<CPolygon>& GetPolygons() const { return m_polygons; }
    const std::vector<XEvent>& GetEvents() const { return m_events; }
    bool HasSegment(int index) const { return index >= 0 && index < static_cast<int>(m_segments.size()); }
    // Event indices that named no segment at the last read.
    int GetBadIndexCount() const { return m_badIndices; }

private:
    std::vector<Segment> m_segments;
    std::vector<CPolygon> m_polygons;
    std::vector<XEvent> m_events;
    int m_badIndices = 0;
};
