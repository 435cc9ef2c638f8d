#pragma once

#include "engine/Segment.h"
#include "engine/Vect2f.h"
#include "map/Polygon.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

// Kinds of sweep events. At one point right end points are handled first, then
// crossings, then left end points.
enum PolyEventType
{
    IET_RIGHT_ENDPOINT = 0,
    IET_CROSS_POINT = 1,
    IET_LEFT_ENDPOINT = 2,
};

struct PolyCrossing
{
    vect2f point;
    int other = -1; // index of the crossing segment
    bool visited = false;
};

// One input edge with the crossings found on it.
struct PolySegment
{
    Segment segment;
    std::vector<PolyCrossing> crossings;
    int previous = -1; // the edges before and after it in its polygon's ring
    int next = -1;
    bool used = false; // walked by loop tracing

    // Index of the first crossing with the given segment, or -1.
    int FindCrossing(int other) const;
};

struct PolyEvent
{
    PolyEventType type = IET_LEFT_ENDPOINT;
    vect2f point;
    int segment = -1;
    int segment2 = -1; // the second segment of a crossing; -1 for end points

    // Queue order: point (x, then y), type, first segment. The second segment
    // takes no part, so two crossings at one point on one segment are one event.
    bool operator<(const PolyEvent& other) const;
};

// One recorded step of the sweep, for the polygon debug screen.
struct PolyStep
{
    PolyEvent event;
    std::string action; // "added", "scanned", "polyconstructstart", "polyconstruct"
    std::vector<int> sweepLine;
};

// Overlays polygon outlines: a sweep line finds every crossing between their
// edges, then the outlines are traced again as closed loops that leave an edge
// for the crossing edge at every crossing. Filters keep the loops wanted.
//
// Not a general boolean library: only segments that become neighbours on the
// sweep line are tested, degenerate input (shared vertices, collinear overlaps)
// is not resolved, a nearly vertical edge whose crossings lie within float
// resolution of one x can miss some of them, and RemoveEnclosed keeps the union
// only for clockwise inputs whose traced loops are all clockwise. The level
// import cleans outlines with Clipper instead; this serves the polygon debug
// screen and experiments.
class CPolyBoolOps
{
public:
    CPolyBoolOps() = default;
    explicit CPolyBoolOps(const CPolygon& polygon);
    ~CPolyBoolOps();
    CPolyBoolOps(const CPolyBoolOps&) = delete;
    CPolyBoolOps& operator=(const CPolyBoolOps&) = delete;

    // Appends the outline's edges after thinning it (Decimate, kAddTolerance).
    void AddPolygon(const CPolygon& polygon);
    static constexpr float kAddTolerance = 1e-4f;
    // When on, Compute drops loops that turned at a crossing.
    void SetLoopFilter(bool on) { m_loopFilter = on; }
    // When on, RecordStep keeps the sweep's steps for SaveDebugXML (off by
    // default: a sweep over a map's outlines records a great many).
    void SetRecordHistory(bool on) { m_recordHistory = on; }

    // The sweep and loop tracing; replaces the result loops. The segments'
    // used marks stay set, so a second call starts from the first one's marks.
    void Compute();

    // Filters. Each deletes a loop by moving the last one into its place.
    void RemoveByWinding(bool clockwise);
    void RemoveEnclosed();
    // Keeps every clockwise loop and the counter-clockwise one of the largest
    // positive area.
    void KeepLargestCounterClockwise();
    // Loop i counts as enclosed when some other loop k with overlapping bounds
    // holds its test point exactly when k is clockwise, or when some other
    // loop apart from it is counter-clockwise. The test point is the middle of
    // loop i's first edge.
    bool IsEnclosed(int i) const;

    int GetLoopCount() const { return static_cast<int>(m_loops.size()); }
    const CPolygon* GetLoop(int i) const { return m_loops[i].get(); }
    const std::vector<PolySegment>& GetSegments() const { return m_segments; }
    const std::vector<PolyStep>& GetHistory() const { return m_history; }

    // Writes the segments, the recorded steps and the loops to
    // "CPolyBoolOps.xml" in the working directory, for the polygon debug
    // screen; a file that cannot be written is only logged.
    void SaveDebugXML() const;
    static constexpr const char* kDebugFileName = "CPolyBoolOps.xml";

    // The history hook, offered every sweep step.
    void RecordStep(const PolyEvent& event, const char* action, const std::list<int>& sweepLine);

    // Keeps a crossing found beyond the common x range of two nearly parallel
    // segments inside it.
    static vect2f ClampCrossing(vect2f p, const Segment& a, const Segment& b);

private:
    struct Sweep;

    void TestPair(Sweep& sweep, int upper, int lower, const PolyEvent& event);
    void TraceLoops();
    void CollectUntouchedRings();
    void RemoveLoopAt(size_t i);

    std::vector<PolySegment> m_segments;
    std::vector<std::unique_ptr<CPolygon>> m_loops;
    bool m_loopFilter = false;
    bool m_recordHistory = false;
    std::vector<PolyStep> m_history;
};
