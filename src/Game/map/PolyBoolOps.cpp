/*
 * Finds where polygon edges cross with a left-to-right sweep, then walks the edges again, changing
 * edge at crossings, to build closed loops. AddPolygon puts all rings into one flat list of edges
 * linked by index. Compute sweeps that list, writes a crossing record on both edges involved, and
 * passes the records to TraceLoops and then CollectUntouchedRings. The filters work on the
 * finished loops alone, so they have something to do only after Compute.
 */
#include "map/PolyBoolOps.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/StringUtil.h"

#include <algorithm>
#include <set>
#include <tinyxml.h>

namespace
{
const char* EventTypeName(PolyEventType type)
{
    switch (type)
    {
    case IET_LEFT_ENDPOINT:
        return "IET_LEFT_ENDPOINT";
    case IET_RIGHT_ENDPOINT:
        return "IET_RIGHT_ENDPOINT";
    case IET_CROSS_POINT:
        return "IET_CROSS_POINT";
    }
    return "";
}

// The caller owns the returned element until it links it into a tree; TinyXML then deletes it with
// its parent.
TiXmlElement* TextElement(const char* name, const std::string& text)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    return element;
}

// The direction of a segment turned to point right (or up when vertical).
vect2f RightwardDelta(const Segment& s)
{
    const vect2f d = s.GetEnd() - s.GetStart();
    return vect2f(0.0f, 0.0f) < d ? d : -d;
}
} // namespace

// A linear scan; tracing uses it to get from a crossing on one segment to the matching record on
// the other.
int PolySegment::FindCrossing(int other) const
{
    for (size_t i = 0; i < crossings.size(); ++i)
        if (crossings[i].other == other)
            return static_cast<int>(i);
    return -1;
}

// This order doubles as the queue's test for equality: two events that differ in neither point,
// type nor first segment count as one, and std::set keeps the first.
bool PolyEvent::operator<(const PolyEvent& other) const
{
    if (point < other.point)
        return true;
    if (other.point < point)
        return false;
    if (type != other.type)
        return type < other.type;
    return segment < other.segment;
}

// The state of one sweep: the events still to come in order, and the indexes of the segments under
// the sweep line, from the smallest y to the largest.
struct CPolyBoolOps::Sweep
{
    std::set<PolyEvent> queue;
    std::list<int> line;
};

CPolyBoolOps::CPolyBoolOps(const CPolygon& polygon)
{
    AddPolygon(polygon);
}

CPolyBoolOps::~CPolyBoolOps() = default;

void CPolyBoolOps::AddPolygon(const CPolygon& polygon)
{
    // Decimate works in place, so it gets a copy and the caller's polygon stays as it was.
    CPolygon thinned(polygon);
    thinned.Decimate(kAddTolerance);
    // Every point gives an edge, so a ring of one or two points takes part
    // as a closed ring of its own like any other.
    const int n = thinned.GetPointCount();
    // Ring links are positions in the shared list, so they are offset by the edges already there.
    const int c = static_cast<int>(m_segments.size());
    for (int i = 0; i < n; ++i)
    {
        PolySegment record;
        record.segment = Segment(thinned.GetPoint(i), thinned.GetNextPoint(i));
        // Adding n before the modulo keeps it from going negative. With c = 4 and n = 4, edge i =
        // 0 gets previous 4 + 3 % 4 = 7 and next 4 + 5 % 4 = 5, while i = 3 gets next 4 + 8 % 4 =
        // 4, closing the ring.
        record.previous = c + (n + i - 1) % n;
        record.next = c + (n + i + 1) % n;
        m_segments.push_back(record);
    }
}

// Copies the whole sweep line for each step kept. Compute does not empty the history, so a further
// run adds its steps after the earlier ones.
void CPolyBoolOps::RecordStep(const PolyEvent& event, const char* action, const std::list<int>& sweepLine)
{
    if (!m_recordHistory)
        return;
    m_history.push_back({event, action, std::vector<int>(sweepLine.begin(), sweepLine.end())});
}

vect2f CPolyBoolOps::ClampCrossing(vect2f p, const Segment& a, const Segment& b)
{
    auto ordered = [](const Segment& s, vect2f& lo, vect2f& hi)
    {
        lo = s.GetStart();
        hi = s.GetEnd();
        if (hi < lo)
            std::swap(lo, hi);
    };
    vect2f aLo, aHi, bLo, bHi;
    ordered(a, aLo, aHi);
    ordered(b, bLo, bHi);
    // The common range runs from the later left end to the earlier right end. With left ends (0,0)
    // and (1,0) and right ends (4,1) and (3,1), it is (1,0) to (3,1). A p of (3.1,0.9) is not
    // before (3,1), so it becomes (1,0.9); left there, it would come up after one segment had
    // already gone from the line.
    const vect2f lo = aLo < bLo ? bLo : aLo;
    const vect2f hi = aHi < bHi ? aHi : bHi;
    if (!(p < hi))
        p.x = lo.x;
    return p;
}

// Expects upper directly before lower in the sweep line. The event keeps that order, because the
// crossing handler looks up the first segment and swaps it with the entry after it.
void CPolyBoolOps::TestPair(Sweep& sweep, int upper, int lower, const PolyEvent& event)
{
    const PolySegment& u = m_segments[upper];
    const PolySegment& l = m_segments[lower];
    // Neighbours in a ring share a vertex, which is no crossing.
    if (u.previous == lower || u.next == lower || l.previous == upper || l.next == upper)
        return;
    vect2f p;
    if (!l.segment.Intersects(u.segment, p))
        return;
    // Only crossings still ahead of the sweep enter the queue.
    if (!(event.point < p))
        return;
    p = ClampCrossing(p, u.segment, l.segment);
    PolyEvent crossing;
    crossing.type = IET_CROSS_POINT;
    crossing.point = p;
    crossing.segment = upper;
    crossing.segment2 = lower;
    sweep.queue.insert(crossing);
    RecordStep(crossing, "added", sweep.line);
}

void CPolyBoolOps::Compute()
{
    // Results of an earlier run go first, or its crossings would mix with the new ones and be
    // traced again.
    m_loops.clear();
    for (PolySegment& s : m_segments)
        s.crossings.clear();

    Sweep sweep;
    for (size_t j = 0; j < m_segments.size(); ++j)
    {
        const Segment& s = m_segments[j].segment;
        // The sweep runs by x, then y, whichever way the edge points, so the smaller end is the
        // left one. An edge from (4,0) to (1,0) queues its start as the right end point.
        const bool startIsLeft = s.GetStart() < s.GetEnd();
        PolyEvent first{startIsLeft ? IET_LEFT_ENDPOINT : IET_RIGHT_ENDPOINT, s.GetStart(),
                        static_cast<int>(j), -1};
        sweep.queue.insert(first);
        RecordStep(first, "added", sweep.line);
        PolyEvent second{startIsLeft ? IET_RIGHT_ENDPOINT : IET_LEFT_ENDPOINT, s.GetEnd(),
                         static_cast<int>(j), -1};
        sweep.queue.insert(second);
        RecordStep(second, "added", sweep.line);
    }

    std::list<int>& line = sweep.line;
    while (!sweep.queue.empty())
    {
        // A copy, because the handlers add to the queue while the event is in use, and a clamped
        // crossing can sort before it. For the same reason the event is erased by value at the end
        // of the round, not as the first entry.
        const PolyEvent event = *sweep.queue.begin();
        RecordStep(event, "scanned", line);
        switch (event.type)
        {
        case IET_LEFT_ENDPOINT:
        {
            const Segment& s = m_segments[event.segment].segment;
            const vect2f dE = RightwardDelta(s);
            // Looks for the first entry that lies above the new segment at the event's x. For an
            // entry from (0,0) to (4,2) and an event at x = 1, y is 0.5, so a point at height 0.25
            // goes before it.
            auto at = line.begin();
            for (; at != line.end(); ++at)
            {
                const Segment& t = m_segments[*at].segment;
                const vect2f ts = t.GetStart();
                const vect2f te = t.GetEnd();
                // A vertical entry has no single height; the line formula would
                // give 0/0. It stands at the event's height within its span, so
                // the direction test below orders a segment starting on it.
                const float y = te.x == ts.x
                                    ? Clamp(event.point.y, std::min(ts.y, te.y), std::max(ts.y, te.y))
                                    : ts.y + (event.point.x - ts.x) / (te.x - ts.x) * (te.y - ts.y);
                if (event.point.y < y)
                    break;
                const vect2f dT = RightwardDelta(t);
                // At equal heights the slope decides: a positive cross product means t rises more
                // steeply to the right, so the new segment goes before it. For dE = (1,0) and dT =
                // (1,1) it is 1 * 1 - 0 * 1 = 1.
                if (event.point.y == y && dE.x * dT.y - dE.y * dT.x > 0.0f)
                    break;
            }
            const auto inserted = line.insert(at, event.segment);
            if (inserted != line.begin())
                TestPair(sweep, *std::prev(inserted), event.segment, event);
            if (std::next(inserted) != line.end())
                TestPair(sweep, event.segment, *std::next(inserted), event);
            break;
        }
        case IET_RIGHT_ENDPOINT:
        {
            const auto at = std::find(line.begin(), line.end(), event.segment);
            if (at == line.end())
                break;
            // Once this segment is gone, the entries on either side of it become neighbours, so
            // they are tested now, while its position still leads to both.
            if (at != line.begin() && std::next(at) != line.end())
                TestPair(sweep, *std::prev(at), *std::next(at), event);
            line.erase(at);
            break;
        }
        case IET_CROSS_POINT:
        {
            const int a = event.segment;
            const int b = event.segment2;
            std::vector<PolyCrossing>& aCrossings = m_segments[a].crossings;
            // The same crossing can be queued again with its segments the other way round, which
            // is a different key. A second record or swap would undo the order just set, so a
            // repeat of the last partner is ignored.
            if (!aCrossings.empty() && aCrossings.back().other == b)
                break;
            aCrossings.push_back({event.point, b, false});
            // Both segments get the same point, which lets the tracing change from either one to
            // the other.
            m_segments[b].crossings.push_back({event.point, a, false});
            const auto aAt = std::find(line.begin(), line.end(), a);
            if (aAt == line.end() || std::next(aAt) == line.end())
                break;
            const auto after = std::next(aAt);
            // Past the crossing the two segments have changed places in height. Swapping the
            // values leaves both iterators valid, and each segment then has one new neighbour to
            // be tested against.
            std::iter_swap(aAt, after);
            // aAt now holds b's value and `after` holds a.
            if (aAt != line.begin())
                TestPair(sweep, *std::prev(aAt), *aAt, event);
            if (std::next(after) != line.end())
                TestPair(sweep, *after, *std::next(after), event);
            break;
        }
        }
        sweep.queue.erase(event);
    }

    // Crossings were found left to right; make every list run start to end.
    for (PolySegment& s : m_segments)
        if (!(s.segment.GetStart() < s.segment.GetEnd()))
            std::reverse(s.crossings.begin(), s.crossings.end());

    // Tracing must come first: it sets the used marks by which the next call tells rings that
    // still need a loop.
    TraceLoops();
    CollectUntouchedRings();
}

// The walk's state is a segment r and the index k of the next crossing on it; k equal to the
// number of crossings means the segment's end comes next. Each loop starts just past an unvisited
// crossing and ends on returning to that state. Since that return goes through the starting
// crossing and marks it visited, every round uses up at least one record and the search ends.
void CPolyBoolOps::TraceLoops()
{
    static const std::list<int> kNoSweep;
    // A consistent loop passes every crossing and every segment at most once;
    // beyond that the crossing records disagree (degenerate input) and the
    // walk would never close.
    size_t stateCount = 1;
    for (const PolySegment& s : m_segments)
        stateCount += s.crossings.size() + 1;

    while (true)
    {
        int j = -1;
        int i = -1;
        for (size_t s = 0; s < m_segments.size() && j < 0; ++s)
            for (size_t c = 0; c < m_segments[s].crossings.size(); ++c)
                if (!m_segments[s].crossings[c].visited)
                {
                    j = static_cast<int>(s);
                    i = static_cast<int>(c);
                    break;
                }
        if (j < 0)
            return;

        auto polygon = std::make_unique<CPolygon>();
        int r = j;
        int k = i + 1;
        bool turned = false;
        bool closed = false;
        for (size_t steps = 0; steps < stateCount; ++steps)
        {
            PolySegment& segment = m_segments[r];
            segment.used = true;
            vect2f added;
            if (k < static_cast<int>(segment.crossings.size()))
            {
                const PolyCrossing& crossing = segment.crossings[k];
                added = crossing.point;
                const int r2 = crossing.other;
                // The partner's record of this crossing shows where on r2 the walk goes on;
                // without one the loop is given up as not closed.
                const int m = m_segments[r2].FindCrossing(r);
                if (m < 0)
                    break;
                m_segments[r2].crossings[m].visited = true;
                const vect2f dR = segment.segment.GetEnd() - segment.segment.GetStart();
                const vect2f dR2 = m_segments[r2].segment.GetEnd() - m_segments[r2].segment.GetStart();
                // Positive when the path turns clockwise (y up) onto the crossing segment: from
                // (1,0) to (0,-1) gives 0 * 0 - 1 * -1 = 1. Turns at ordinary vertices are not
                // looked at, and one such crossing marks the whole loop.
                if (dR.y * dR2.x - dR.x * dR2.y > 0.0f)
                    turned = true;
                r = r2;
                k = m + 1;
            }
            else
            {
                // No crossing is left before the end, so the walk goes on to the ring's next edge,
                // starting ahead of its first crossing.
                added = segment.segment.GetEnd();
                r = segment.next;
                k = 0;
            }
            polygon->AddPoint(added);
            RecordStep({IET_CROSS_POINT, added, r, -1},
                       polygon->GetPointCount() == 1 ? "polyconstructstart" : "polyconstruct", kNoSweep);
            if (r == j && k == i + 1)
            {
                closed = true;
                break;
            }
        }
        if (!closed)
        {
            CLog::GetInstance().Printf(
                "CPolyBoolOps::Compute: loop from segment %d, crossing %d does not close; "
                "dropped",
                j, i);
            // The walk never came back to mark its own start, so it is marked here; otherwise the
            // search would pick the same crossing forever.
            m_segments[j].crossings[i].visited = true;
            continue;
        }
        // A loop dropped by the filter keeps its visited and used marks, so it is neither traced
        // again nor collected as an untouched ring.
        if (!(m_loopFilter && turned))
            m_loops.push_back(std::move(polygon));
    }
}

// Rings that cross nothing are never reached by tracing and are copied here as they are, in their
// own direction. Adding edge ends from edge 0 of a ring P0 to P3 gives P1, P2, P3, P0.
void CPolyBoolOps::CollectUntouchedRings()
{
    for (size_t j = 0; j < m_segments.size(); ++j)
    {
        if (!m_segments[j].crossings.empty() || m_segments[j].used)
            continue;
        auto polygon = std::make_unique<CPolygon>();
        int r = static_cast<int>(j);
        do
        {
            polygon->AddPoint(m_segments[r].segment.GetEnd());
            m_segments[r].used = true;
            r = m_segments[r].next;
        } while (!m_segments[r].used);
        m_loops.push_back(std::move(polygon));
    }
}

// Takes constant time but changes the loops' order. When i is the last loop, the self-move leaves
// the pointer intact and pop_back deletes it.
void CPolyBoolOps::RemoveLoopAt(size_t i)
{
    m_loops[i] = std::move(m_loops.back());
    m_loops.pop_back();
}

void CPolyBoolOps::RemoveByWinding(bool clockwise)
{
    // i stays put after a removal, because the loop moved into its place has not been tested yet.
    for (size_t i = 0; i < m_loops.size();)
    {
        if (m_loops[i]->IsClockwise() == clockwise)
            RemoveLoopAt(i);
        else
            ++i;
    }
}

// i must be a valid loop index. A clockwise loop is taken to cover its inside and a
// counter-clockwise one its outside; that is why a counter-clockwise loop counts even when the
// bounds are apart.
bool CPolyBoolOps::IsEnclosed(int i) const
{
    const CPolygon& loop = *m_loops[i];
    if (loop.IsEmpty())
        return false;
    // The middle of the loop's first edge, not its first point: a traced loop
    // usually starts at a crossing, which lies on the neighbouring loop's
    // outline too, where the inside test answers by edge direction rather than
    // by position. Loops only touch at crossings, so the first edge lies
    // wholly on one side of every other loop.
    const vect2f p =
        loop.GetPointCount() < 2 ? loop.GetPoint(0) : (loop.GetPoint(0) + loop.GetPoint(1)) * 0.5f;
    for (int k = 0; k < GetLoopCount(); ++k)
    {
        if (k == i)
            continue;
        const CPolygon& other = *m_loops[k];
        if (loop.GetBounds().Overlaps(other.GetBounds()))
        {
            if (other.IsPointInside(p) == other.IsClockwise())
                return true;
        }
        else if (!other.IsClockwise())
            return true;
    }
    return false;
}

// Each test sees only the loops still present: one already removed encloses nothing any more, so
// the outcome can depend on the loops' order.
void CPolyBoolOps::RemoveEnclosed()
{
    for (size_t i = 0; i < m_loops.size();)
    {
        if (IsEnclosed(static_cast<int>(i)))
            RemoveLoopAt(i);
        else
            ++i;
    }
}

void CPolyBoolOps::KeepLargestCounterClockwise()
{
    const CPolygon* largest = nullptr;
    float largestArea = 0.0f;
    for (const auto& loop : m_loops)
    {
        if (loop->IsClockwise())
            continue;
        const float area = loop->GetArea();
        // Strictly greater, starting from zero: the first of equal areas wins, and if no area is
        // positive, largest stays null and every counter-clockwise loop is removed below.
        if (area > largestArea)
        {
            largest = loop.get();
            largestArea = area;
        }
    }
    for (size_t i = 0; i < m_loops.size();)
    {
        // Comparing addresses holds up during removal, since only the owning pointers move and the
        // polygons stay where they are.
        if (!m_loops[i]->IsClockwise() && m_loops[i].get() != largest)
            RemoveLoopAt(i);
        else
            ++i;
    }
}

void CPolyBoolOps::SaveDebugXML() const
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    TiXmlElement* root = new TiXmlElement("CPolyBoolOps");
    document.LinkEndChild(root);
    for (const PolySegment& s : m_segments)
        root->LinkEndChild(s.segment.WriteXML());
    // Without recorded history this adds nothing, and the file holds just the segments and loops.
    for (const PolyStep& step : m_history)
    {
        TiXmlElement* element = new TiXmlElement("XEvent");
        element->LinkEndChild(TextElement("action", step.action));
        element->LinkEndChild(TextElement("type", EventTypeName(step.event.type)));
        element->LinkEndChild(step.event.point.WriteXML());
        element->LinkEndChild(TextElement("segIdx", IntToString(step.event.segment)));
        element->LinkEndChild(TextElement("segIdx2", IntToString(step.event.segment2)));
        // One element per entry, in sweep line order; steps from loop tracing have none, as they
        // are recorded with an empty line.
        for (int index : step.sweepLine)
            element->LinkEndChild(TextElement("sweeplineIdx", IntToString(index)));
        root->LinkEndChild(element);
    }
    for (const auto& loop : m_loops)
        root->LinkEndChild(loop->WriteXML());
    if (!SaveXmlFile(kDebugFileName, document))
        CLog::GetInstance().Printf("CPolyBoolOps::SaveDebugXML: cannot write %s", kDebugFileName);
}
