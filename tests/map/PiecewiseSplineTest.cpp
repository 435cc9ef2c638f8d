/*
 * Checks the control points a spline holds after parsing path elements and after being
 * transformed. Read builds an element in memory and has a spline parse it; ControlPoints flattens
 * the result, so one comparison covers the number, order and coordinates of the segments. The
 * transform tests carry one spline through several steps, so each expectation builds on the step
 * before.
 */
#include "map/PiecewiseSpline.h"

#include "engine/Matrix3f.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace
{
using Points = std::vector<vect2f>;

// Every control point of the spline, segment by segment.
Points ControlPoints(const CPiecewiseSpline& spline)
{
    Points points;
    // A joint between two segments appears twice, as the end of one and the start of the next.
    for (const CBezierSegment& segment : spline.GetSegments())
        for (int i = 0; i < 4; ++i)
            points.push_back(segment.GetPoint(i));
    return points;
}

// A null argument leaves its attribute off the element altogether.
CPiecewiseSpline Read(const char* data, const char* transform = nullptr)
{
    TiXmlElement path("path");
    if (data)
        path.SetAttribute("d", data);
    if (transform)
        path.SetAttribute("transform", transform);
    CPiecewiseSpline spline;
    spline.ReadSVGPath(&path);
    return spline;
}
} // namespace

TEST(PiecewiseSpline, ReadsLinesAndCurvesOfOnePath)
{
    // A straight piece is a curve whose inner points sit on its ends: 0,0 to 10,0 gives (0,0),
    // (0,0), (10,0), (10,0).
    const struct
    {
        const char* name;
        const char* data;
        Points expected;
    } cases[] = {
        {"two straight pieces",
         "M 0,0 L 10,0 10,10",
         {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}}},
        // Each point of a relative curve counts from the segment's start.
        {"a relative curve", "M 5,5 c 1,0 2,1 3,1", {{5, 5}, {6, 5}, {7, 6}, {8, 6}}},
        {"no path data", nullptr, {}},
        {"a close adds nothing", "M 0,0 Z", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ControlPoints(Read(c.data)), c.expected);
    }
}

// The element's own transform reaches every segment, those read before it too.
TEST(PiecewiseSpline, TheElementsTransformMovesTheWholeSpline)
{
    CPiecewiseSpline spline = Read("M 0,0 L 1,0", "translate(10,20)");
    EXPECT_EQ(ControlPoints(spline), (Points{{10, 20}, {10, 20}, {11, 20}, {11, 20}}));

    TiXmlElement more("path");
    more.SetAttribute("d", "M 0,0 L 0,1");
    more.SetAttribute("transform", "translate(1,0)");
    spline.ReadSVGPath(&more);
    // The second read appends, then shifts everything by 1 in x: the held 10 and 11 become 11 and
    // 12, the new 0 becomes 1.
    EXPECT_EQ(ControlPoints(spline),
              (Points{{11, 20}, {11, 20}, {12, 20}, {12, 20}, {1, 0}, {1, 0}, {1, 1}, {1, 1}}));
}

TEST(PiecewiseSpline, TransformMovesEveryControlPoint)
{
    const float h = 50.0f;
    CPiecewiseSpline spline;
    spline.AddSegment(CBezierSegment(vect2f(0, 0), vect2f(1, 0), vect2f(2, 1), vect2f(3, 1)));

    spline.Transform(matrix3f::Identity());
    EXPECT_EQ(ControlPoints(spline), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

    // The reader's flip of a drawing's y axis: (x, y) to (x, h - y).
    spline.Transform(matrix3f(1, 0, 0, 0, -1, h));
    // With h at 50, (2, 1) lands on (2, 49).
    EXPECT_EQ(ControlPoints(spline), (Points{{0, h}, {1, h}, {2, h - 1}, {3, h - 1}}));

    CPiecewiseSpline empty;
    empty.Transform(matrix3f(1, 0, 0, 0, -1, h));
    EXPECT_EQ(empty.GetSegmentCount(), 0);
}
