#include "map/PolyBoolOps.h"

#include "PolygonTestSupport.h"

#include "engine/RandomGenerator.h"
#include "support/LogCapture.h"
#include "support/RandomOutline.h"
#include "support/TempDir.h"

#include <boost/filesystem/operations.hpp>
#include <clipper.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tinyxml.h>

namespace
{
CPolygon Square(float x, float y, float side, bool clockwise)
{
    CPolygon p = MakePolygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
    if (clockwise)
        p.Reverse();
    return p;
}

std::multiset<float> LoopAreas(const CPolyBoolOps& ops)
{
    std::multiset<float> areas;
    for (int i = 0; i < ops.GetLoopCount(); ++i)
        areas.insert(std::round(ops.GetLoop(i)->GetArea() * 100.0f) / 100.0f);
    return areas;
}
} // namespace

TEST(PolyBoolOps, SimpleRingComesBackStartingAtItsFirstEdgeEnd)
{
    CPolyBoolOps ops(Square(0, 0, 10, false));
    ASSERT_EQ(ops.GetSegments().size(), 4u);
    EXPECT_EQ(ops.GetSegments()[0].previous, 3);
    EXPECT_EQ(ops.GetSegments()[3].next, 0);
    ops.Compute();
    ASSERT_EQ(ops.GetLoopCount(), 1);
    EXPECT_EQ(ops.GetLoop(0)->GetPoints(), (std::vector<vect2f>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    // Neighbouring edges share a vertex: no crossing was recorded.
    for (const PolySegment& s : ops.GetSegments())
        EXPECT_TRUE(s.crossings.empty());
}

TEST(PolyBoolOps, NearDuplicatePointsAreThinnedBeforeEdgesAreMade)
{
    CPolyBoolOps ops(MakePolygon({{0, 0}, {10, 0}, {10, 0.0005f}, {10, 10}, {0, 10}}));
    EXPECT_EQ(ops.GetSegments().size(), 4u);
}

// Short rings are edges like any other: each point starts one, and the
// ring closes on itself, after the segments already added.
TEST(PolyBoolOps, RingsOfOneOrTwoPointsStillGiveTheirEdges)
{
    const struct
    {
        CPolygon outline;
        std::vector<int> previous, next;
    } cases[] = {
        {CPolygon(), {}, {}},
        {MakePolygon({{3, 3}}), {4}, {4}},
        {MakePolygon({{0, 0}, {10, 0}}), {5, 4}, {5, 4}},
    };
    for (const auto& c : cases)
    {
        CPolyBoolOps ops(Square(-5, -5, 20, true));
        ops.AddPolygon(c.outline);
        const auto& segments = ops.GetSegments();
        ASSERT_EQ(segments.size(), 4u + c.previous.size()) << c.outline.GetPointCount();
        for (size_t i = 0; i < c.previous.size(); ++i)
        {
            const PolySegment& s = segments[4 + i];
            EXPECT_EQ(s.previous, c.previous[i]);
            EXPECT_EQ(s.next, c.next[i]);
            EXPECT_EQ(s.segment.GetStart(), c.outline.GetPoint(static_cast<int>(i)));
            EXPECT_EQ(s.segment.GetEnd(), c.outline.GetNextPoint(static_cast<int>(i)));
        }
    }
}

TEST(PolyBoolOps, TwoClockwiseSquaresGiveUnionAndOverlap)
{
    CPolyBoolOps ops(Square(0, 0, 10, true));
    ops.AddPolygon(Square(5, 5, 10, true));
    ops.Compute();
    ASSERT_EQ(ops.GetLoopCount(), 2);
    EXPECT_EQ(LoopAreas(ops), (std::multiset<float>{25.0f, 175.0f}));
    // Every crossing is recorded on both of its segments.
    int crossings = 0;
    for (size_t j = 0; j < ops.GetSegments().size(); ++j)
        for (const PolyCrossing& c : ops.GetSegments()[j].crossings)
        {
            ++crossings;
            EXPECT_GE(ops.GetSegments()[c.other].FindCrossing(static_cast<int>(j)), 0);
            EXPECT_TRUE(c.visited);
        }
    EXPECT_EQ(crossings, 4);

    ops.RemoveEnclosed();
    ASSERT_EQ(ops.GetLoopCount(), 1);
    EXPECT_FLOAT_EQ(ops.GetLoop(0)->GetArea(), 175.0f);
    EXPECT_TRUE(ops.GetLoop(0)->IsClockwise());
}

// Axis-aligned outlines put vertical edges on the sweep line and first points
// of loops on crossings, where the other loop's outline passes too.
TEST(PolyBoolOps, ClockwiseRectanglesGiveTheirUnion)
{
    const struct
    {
        float x, y, w, h;
        float unionArea;
    } cases[] = {
        {5, 5, 10, 10, 175}, {5, -5, 10, 10, 175}, {-5, 5, 10, 10, 175}, {-5, -5, 10, 10, 175},
        {3, 2, 4, 20, 148},  {2, 3, 20, 4, 148},   {-2, 3, 20, 4, 140},  {3, -2, 4, 20, 140},
    };
    for (const auto& c : cases)
    {
        CPolygon bar = MakePolygon({{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}});
        bar.Reverse();
        CPolyBoolOps ops(Square(0, 0, 10, true));
        ops.AddPolygon(bar);
        ops.Compute();
        EXPECT_EQ(ops.GetLoopCount(), 2) << c.x << "," << c.y;
        ops.RemoveEnclosed();
        ASSERT_EQ(ops.GetLoopCount(), 1) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(ops.GetLoop(0)->GetArea(), c.unionArea) << c.x << "," << c.y;
    }
}

// A union with a hole: the hole's outline is traced counter-clockwise. By the
// enclosure rule a counter-clockwise loop that does not hold a loop's test
// point encloses that loop, so the union's outer outline goes; and the hole
// lies inside the clockwise outer outline. Loops go one at a time, and once
// the outer outline has gone the hole is no longer enclosed: only the hole
// stays, the opposite of the union.
TEST(PolyBoolOps, HoleInTheUnionTakesTheOuterOutlineWithIt)
{
    auto bar = [](float x0, float y0, float x1, float y1)
    {
        return MakePolygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}); // clockwise
    };
    CPolyBoolOps ops(bar(-1, 0, 31, 5));
    ops.AddPolygon(bar(0, -1, 5, 31));
    ops.AddPolygon(bar(-1, 25, 31, 30));
    ops.AddPolygon(bar(25, -1, 30, 31));
    ops.Compute();
    int hole = -1, outer = -1;
    for (int i = 0; i < ops.GetLoopCount(); ++i)
    {
        const float area = ops.GetLoop(i)->GetSignedArea();
        if (area == 400.0f)
            hole = i;
        if (area < -900.0f)
            outer = i;
    }
    ASSERT_GE(hole, 0);
    ASSERT_GE(outer, 0);
    EXPECT_TRUE(ops.IsEnclosed(hole));
    EXPECT_TRUE(ops.IsEnclosed(outer));
    ops.RemoveEnclosed();
    ASSERT_EQ(ops.GetLoopCount(), 1);
    EXPECT_EQ(ops.GetLoop(0)->GetSignedArea(), 400.0f);
}

// The enclosure rule is written for clockwise outlines: with counter-clockwise
// ones the overlap is what stays.
TEST(PolyBoolOps, CounterClockwiseSquaresKeepTheOverlap)
{
    CPolyBoolOps ops(Square(0, 0, 10, false));
    ops.AddPolygon(Square(5, 5, 10, false));
    ops.Compute();
    ASSERT_EQ(ops.GetLoopCount(), 2);
    ops.RemoveEnclosed();
    ASSERT_EQ(ops.GetLoopCount(), 1);
    EXPECT_FLOAT_EQ(ops.GetLoop(0)->GetArea(), 25.0f);
}

// Mixed windings: switching at every crossing traces the two differences,
// which no filter turns into the union.
TEST(PolyBoolOps, MixedWindingsTraceTheDifferences)
{
    CPolyBoolOps ops(Square(0, 0, 10, false));
    ops.AddPolygon(Square(5, 5, 10, true));
    ops.Compute();
    EXPECT_EQ(LoopAreas(ops), (std::multiset<float>{75.0f, 75.0f}));
}

TEST(PolyBoolOps, SelfCrossingOutlineSplitsIntoItsLobes)
{
    // A figure eight crossing itself at (5, 5).
    CPolyBoolOps ops(MakePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    ops.Compute();
    ASSERT_EQ(ops.GetLoopCount(), 2);
    EXPECT_EQ(LoopAreas(ops), (std::multiset<float>{25.0f, 25.0f}));
    EXPECT_NE(ops.GetLoop(0)->IsClockwise(), ops.GetLoop(1)->IsClockwise());
}

TEST(PolyBoolOps, LoopFilterDropsLoopsThatTurned)
{
    for (bool clockwise : {false, true})
    {
        CPolyBoolOps all(Square(0, 0, 10, clockwise));
        all.AddPolygon(Square(5, 5, 10, clockwise));
        all.Compute();
        CPolyBoolOps filtered(Square(0, 0, 10, clockwise));
        filtered.AddPolygon(Square(5, 5, 10, clockwise));
        filtered.SetLoopFilter(true);
        filtered.Compute();
        // Of union and overlap, exactly one turns the positive way at its
        // crossings; untouched rings never turn and always stay.
        EXPECT_EQ(filtered.GetLoopCount(), 1) << clockwise;
        EXPECT_EQ(all.GetLoopCount(), 2) << clockwise;
    }
    CPolyBoolOps ring(Square(0, 0, 10, true));
    ring.SetLoopFilter(true);
    ring.Compute();
    EXPECT_EQ(ring.GetLoopCount(), 1);
}

TEST(PolyBoolOps, WindingAndLargestFilters)
{
    CPolyBoolOps ops(Square(0, 0, 10, false));
    ops.AddPolygon(Square(20, 0, 5, false));
    ops.AddPolygon(Square(40, 0, 3, true));
    ops.AddPolygon(Square(60, 0, 20, false));
    ops.Compute();
    ASSERT_EQ(ops.GetLoopCount(), 4);
    ops.KeepLargestCounterClockwise();
    EXPECT_EQ(LoopAreas(ops), (std::multiset<float>{9.0f, 400.0f}));
    ops.RemoveByWinding(true);
    EXPECT_EQ(LoopAreas(ops), (std::multiset<float>{400.0f}));
    ops.RemoveByWinding(false);
    EXPECT_EQ(ops.GetLoopCount(), 0);

    // Without a counter-clockwise loop of positive area every one goes.
    CPolyBoolOps flat(MakePolygon({{0, 0}, {5, 0}, {10, 0}}));
    flat.AddPolygon(Square(40, 0, 3, true));
    flat.Compute();
    ASSERT_EQ(flat.GetLoopCount(), 2);
    flat.KeepLargestCounterClockwise();
    ASSERT_EQ(flat.GetLoopCount(), 1);
    EXPECT_TRUE(flat.GetLoop(0)->IsClockwise());
}

TEST(PolyBoolOps, EnclosureOfSeparateLoops)
{
    // Apart from each other, clockwise loops enclose nothing, and a
    // counter-clockwise loop encloses everything apart from it.
    CPolyBoolOps clockwise(Square(0, 0, 10, true));
    clockwise.AddPolygon(Square(20, 0, 10, true));
    clockwise.Compute();
    EXPECT_FALSE(clockwise.IsEnclosed(0));
    EXPECT_FALSE(clockwise.IsEnclosed(1));

    CPolyBoolOps mixed(Square(0, 0, 10, true));
    mixed.AddPolygon(Square(20, 0, 10, false));
    mixed.Compute();
    EXPECT_TRUE(mixed.IsEnclosed(0));
    EXPECT_FALSE(mixed.IsEnclosed(1));
    mixed.RemoveEnclosed();
    ASSERT_EQ(mixed.GetLoopCount(), 1);
    EXPECT_FALSE(mixed.GetLoop(0)->IsClockwise());
}

TEST(PolyBoolOps, EventOrder)
{
    const PolyEvent right{IET_RIGHT_ENDPOINT, {1, 1}, 5, -1};
    const PolyEvent cross{IET_CROSS_POINT, {1, 1}, 0, 3};
    const PolyEvent left{IET_LEFT_ENDPOINT, {1, 1}, 0, -1};
    const PolyEvent earlier{IET_LEFT_ENDPOINT, {1, 0.5f}, 9, -1};
    const PolyEvent laterX{IET_RIGHT_ENDPOINT, {1.5f, -10}, 0, -1};
    std::set<PolyEvent> queue{laterX, left, cross, right, earlier};
    std::vector<PolyEvent> order(queue.begin(), queue.end());
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0].segment, 9);
    EXPECT_EQ(order[1].type, IET_RIGHT_ENDPOINT);
    EXPECT_EQ(order[2].type, IET_CROSS_POINT);
    EXPECT_EQ(order[3].type, IET_LEFT_ENDPOINT);
    EXPECT_EQ(order[4].point, vect2f(1.5f, -10));
    // A second crossing at one point on one segment is the same entry.
    EXPECT_FALSE(queue.insert(PolyEvent{IET_CROSS_POINT, {1, 1}, 0, 7}).second);
    EXPECT_TRUE(queue.insert(PolyEvent{IET_CROSS_POINT, {1, 1}, 1, 7}).second);
}

TEST(PolyBoolOps, ClampCrossingKeepsPointsBeforeTheCommonEnd)
{
    const Segment a({0, 0}, {10, 1});
    const Segment b({10, 0}, {2, 1}); // reversed: ordered ends (2, 1) and (10, 0)
    EXPECT_EQ(CPolyBoolOps::ClampCrossing({5, 0.5f}, a, b), vect2f(5, 0.5f));
    // At or beyond the smaller end (10, 0) the x falls back to the larger start.
    EXPECT_EQ(CPolyBoolOps::ClampCrossing({10, 0}, a, b), vect2f(2, 0));
    EXPECT_EQ(CPolyBoolOps::ClampCrossing({12, 3}, a, b), vect2f(2, 3));
}

TEST(PolyBoolOps, DegenerateOutlinesEnd)
{
    const CPolygon outlines[] = {
        CPolygon(),
        MakePolygon({{3, 3}}),
        MakePolygon({{0, 0}, {10, 0}}),
        MakePolygon({{0, 0}, {5, 0}, {10, 0}}),
        MakePolygon({{2, 2}, {2, 2}, {2, 2}, {2, 2}}),
    };
    for (const CPolygon& outline : outlines)
    {
        CPolyBoolOps ops(outline);
        ops.AddPolygon(Square(-5, -5, 20, true));
        ops.Compute();
        ops.RemoveEnclosed();
        EXPECT_GE(ops.GetLoopCount(), 1);
    }
    // Shared edges and identical outlines are outside general position; the
    // tracing must still end.
    CPolyBoolOps shared(Square(0, 0, 10, true));
    shared.AddPolygon(Square(10, 0, 10, true));
    shared.AddPolygon(Square(0, 0, 10, true));
    shared.Compute();
    shared.RemoveEnclosed();
    for (int i = 0; i < shared.GetLoopCount(); ++i)
        EXPECT_LE(shared.GetLoop(i)->GetPointCount(), 64);
    // And a second Compute starts from the used marks of the first.
    CPolyBoolOps twice(Square(0, 0, 10, true));
    twice.Compute();
    twice.Compute();
    EXPECT_EQ(twice.GetLoopCount(), 0);
}

namespace
{
// Runs the test's body with the working directory moved to folder.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& folder) : m_old(boost::filesystem::current_path())
    {
        boost::filesystem::current_path(folder);
    }
    ~WorkingDirectory() { boost::filesystem::current_path(m_old); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    boost::filesystem::path m_old;
};
} // namespace

TEST(PolyBoolOps, DebugDumpHoldsSegmentsStepsAndLoops)
{
    const CTempDir dir;
    const WorkingDirectory here(dir.Path());
    for (bool record : {false, true})
    {
        CPolyBoolOps ops(Square(0, 0, 10, true));
        ops.AddPolygon(Square(5, 5, 10, true));
        ops.SetRecordHistory(record);
        ops.Compute();
        const std::string file = dir.File("CPolyBoolOps.xml");
        boost::filesystem::remove(file);
        ops.SaveDebugXML();
        EXPECT_EQ(CTempDir::Read(file).rfind("<?xml version=\"1.0\" ?>", 0), 0u);

        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(file.c_str()));
        const TiXmlElement* root = document.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Value(), "CPolyBoolOps");
        int segments = 0, events = 0, polygons = 0;
        std::string order;
        for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            const std::string name = e->Value();
            segments += name == "Segment";
            events += name == "XEvent";
            polygons += name == "Polygon";
            if (order.empty() || order.back() != name[0])
                order += name[0];
        }
        EXPECT_EQ(segments, 8);
        EXPECT_EQ(polygons, 2);
        if (!record)
        {
            EXPECT_EQ(events, 0);
            EXPECT_EQ(order, "SP");
            continue;
        }
        EXPECT_EQ(order, "SXP");
        EXPECT_EQ(static_cast<size_t>(events), ops.GetHistory().size());

        // The first step adds segment 0's first end point.
        const TiXmlElement* first = root->FirstChildElement("XEvent");
        std::string children;
        for (const TiXmlElement* e = first->FirstChildElement(); e; e = e->NextSiblingElement())
            children += std::string(e->Value()) + " ";
        EXPECT_EQ(children, "action type vect2f segIdx segIdx2 ");
        EXPECT_STREQ(first->FirstChildElement("action")->GetText(), "added");
        EXPECT_STREQ(first->FirstChildElement("segIdx2")->GetText(), "-1");

        // Somewhere a scanned step shows a sweep line of two or more entries.
        bool sawSweep = false, sawCross = false, sawTrace = false;
        for (const TiXmlElement* e = root->FirstChildElement("XEvent"); e;
             e = e->NextSiblingElement("XEvent"))
        {
            int entries = 0;
            for (const TiXmlElement* s = e->FirstChildElement("sweeplineIdx"); s;
                 s = s->NextSiblingElement("sweeplineIdx"))
                ++entries;
            sawSweep = sawSweep || entries >= 2;
            sawCross = sawCross || std::string(e->FirstChildElement("type")->GetText()) == "IET_CROSS_POINT";
            sawTrace =
                sawTrace || std::string(e->FirstChildElement("action")->GetText()) == "polyconstructstart";
        }
        EXPECT_TRUE(sawSweep);
        EXPECT_TRUE(sawCross);
        EXPECT_TRUE(sawTrace);
    }
    // A working directory that is gone takes no file; the log says so.
    boost::filesystem::create_directory(dir.File("gone"));
    const WorkingDirectory gone(dir.File("gone"));
    boost::filesystem::remove(dir.File("gone"));
    CLogCapture log;
    CPolyBoolOps().SaveDebugXML();
    EXPECT_TRUE(log.Contains("cannot write CPolyBoolOps.xml"));
}

namespace
{
// Clipper's integer grid for the comparison: a ten-thousandth of a unit.
constexpr double kGrid = 1e4;

ClipperLib::Path ToGrid(const CPolygon& polygon)
{
    ClipperLib::Path path;
    for (const vect2f& p : polygon.GetPoints())
        path.emplace_back(std::llround(p.x * kGrid), std::llround(p.y * kGrid));
    return path;
}

double GridArea(const ClipperLib::Paths& paths)
{
    double area = 0.0;
    for (const ClipperLib::Path& path : paths)
        area += ClipperLib::Area(path);
    return area / (kGrid * kGrid);
}
} // namespace

// The overlay checked against Clipper's union of the same outlines. The
// enclosure rule keeps the union for clockwise outlines, so every outline is
// given clockwise (the tests above show what the other windings give), and a
// case is compared only when every traced loop is clockwise: a
// counter-clockwise loop (a hole in the union, or a pocket where three or more
// outlines overlap) counts as enclosing every loop outside it, by the rule.
TEST(PolyBoolOps, ClockwiseOverlayMatchesClipperUnion)
{
    int compared = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        CRandomGenerator random;
        random.Seed(seed);
        const int count = random.GetRangeInt(2, 6);
        CPolyBoolOps ops;
        ClipperLib::Clipper clipper;
        for (int i = 0; i < count; ++i)
        {
            const vect2f centre(200 + random.GetRange(-30, 30), 200 + random.GetRange(-30, 30));
            CPolygon outline = RandomStarOutline(random, centre);
            // Both windings are drawn; the overlay is given the clockwise form.
            if (random.GetCoinFlip())
                outline.Reverse();
            if (!outline.IsClockwise())
                outline.Reverse();
            ops.AddPolygon(outline);
            ClipperLib::Path path = ToGrid(outline);
            if (!ClipperLib::Orientation(path))
                ClipperLib::ReversePath(path);
            clipper.AddPath(path, ClipperLib::ptSubject, true);
        }
        ClipperLib::Paths reference;
        clipper.Execute(ClipperLib::ctUnion, reference, ClipperLib::pftNonZero, ClipperLib::pftNonZero);

        ops.Compute();
        bool allClockwise = true;
        for (int i = 0; i < ops.GetLoopCount(); ++i)
            allClockwise = allClockwise && ops.GetLoop(i)->IsClockwise();
        if (!allClockwise)
            continue;
        ops.RemoveEnclosed();
        ++compared;

        ClipperLib::Paths ours;
        for (int i = 0; i < ops.GetLoopCount(); ++i)
            ours.push_back(ToGrid(*ops.GetLoop(i)));
        ClipperLib::Clipper xorClipper;
        xorClipper.AddPaths(ours, ClipperLib::ptSubject, true);
        xorClipper.AddPaths(reference, ClipperLib::ptClip, true);
        ClipperLib::Paths difference;
        xorClipper.Execute(ClipperLib::ctXor, difference, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
        const double unionArea = GridArea(reference);
        EXPECT_LT(std::fabs(GridArea(difference)), 1e-4 * unionArea)
            << "seed " << seed << ": " << ops.GetLoopCount() << " loops, union area " << unionArea;
    }
    // Most random sets fall under the rule; the comparison must not be empty.
    EXPECT_GT(compared, 150);
}
