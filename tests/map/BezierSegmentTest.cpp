/*
 * Checks a cubic segment's evaluation, its two-point form, its transform and its flattening into a
 * polyline. Flattening starts from three spans cut at fixed parameters and halves them until steps
 * fall below the tolerance or a depth limit is reached. The tests check end points and counts
 * themselves and leave step lengths to a shared helper.
 */
#include "map/BezierSegment.h"

#include "engine/Matrix3f.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Checks nothing when there are fewer than two points, so callers test the ends or the size
// themselves.
void ExpectStepsBelow(const std::vector<vect2f>& points, float tolerance)
{
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LT((points[i] - points[i - 1]).Length(), tolerance) << i;
}
} // namespace

TEST(BezierSegment, EvaluateEndsAndMiddle)
{
    const CBezierSegment s({1, 2}, {3, 7}, {8, -4}, {11, 5});
    EXPECT_EQ(s.Evaluate(0.0f), vect2f(1, 2));
    EXPECT_EQ(s.Evaluate(1.0f), vect2f(11, 5));
    const vect2f mid = s.Evaluate(0.5f);
    // At 0.5 the four weights are 1, 3, 3, 1 over 8: x is 45 / 8 = 5.625 and y is 16 / 8 = 2.
    EXPECT_FLOAT_EQ(mid.x, (1 + 3 * 3 + 3 * 8 + 11) / 8.0f);
    EXPECT_FLOAT_EQ(mid.y, (2 + 3 * 7 + 3 * -4 + 5) / 8.0f);
    // Not clamped.
    EXPECT_FLOAT_EQ(CBezierSegment({0, 0}, {10, 0}, {20, 0}, {30, 0}).Evaluate(1.5f).x, 45.0f);
}

TEST(BezierSegment, LineForms)
{
    CBezierSegment s({1, 1}, {4, 5});
    EXPECT_EQ(s.GetPoint(0), vect2f(1, 1));
    EXPECT_EQ(s.GetPoint(1), vect2f(1, 1));
    EXPECT_EQ(s.GetPoint(2), vect2f(4, 5));
    EXPECT_EQ(s.GetPoint(3), vect2f(4, 5));
    s.Transform(MakeTranslation(10, 20));
    EXPECT_EQ(s.GetPoint(1), vect2f(11, 21));
    EXPECT_EQ(s.GetPoint(3), vect2f(14, 25));
    EXPECT_EQ(CBezierSegment().GetPoint(2), vect2f(0, 0));
}

TEST(BezierSegment, CoarseToleranceGivesTheThreeStartingSpans)
{
    // The stale point must be gone afterwards: Flatten replaces the vector's contents instead of
    // appending.
    std::vector<vect2f> points{{99, 99}};
    CBezierSegment({0, 0}, {10, 0}).Flatten(points, 20.0f);
    const CBezierSegment line({0, 0}, {10, 0});
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], vect2f(0, 0));
    EXPECT_EQ(points[1], line.Evaluate(0.33f));
    EXPECT_EQ(points[2], line.Evaluate(0.66f));
    EXPECT_EQ(points[3], vect2f(10, 0));
}

TEST(BezierSegment, FineToleranceKeepsStepsBelowIt)
{
    const struct
    {
        CBezierSegment curve;
        float tolerance;
    } cases[] = {
        {CBezierSegment({0, 0}, {10, 0}), 1.0f},
        {CBezierSegment({0, 0}, {0, 100}, {100, 100}, {100, 0}), 8.0f},
        {CBezierSegment({0, 0}, {0, 100}, {100, 100}, {100, 0}), 0.5f},
    };
    for (const auto& c : cases)
    {
        std::vector<vect2f> points;
        c.curve.Flatten(points, c.tolerance);
        EXPECT_EQ(points.front(), c.curve.GetPoint(0));
        EXPECT_EQ(points.back(), c.curve.GetPoint(3));
        ExpectStepsBelow(points, c.tolerance);
    }
}

TEST(BezierSegment, ClosedLoopStillFlattens)
{
    // Both ends coincide, so their distance says nothing about the curve's length. It climbs to y
    // = 37.5 and returns, at least 75 units, so steps below 2 need more than 37 of them.
    std::vector<vect2f> points;
    CBezierSegment({0, 0}, {50, 50}, {-50, 50}, {0, 0}).Flatten(points, 2.0f);
    EXPECT_GT(points.size(), 20u);
    ExpectStepsBelow(points, 2.0f);
}

TEST(BezierSegment, UnusableToleranceStillEnds)
{
    const CBezierSegment curve({0, 0}, {0, 10}, {10, 10}, {10, 0});
    const float bad[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f};
    for (float tolerance : bad)
    {
        std::vector<vect2f> points;
        curve.Flatten(points, tolerance);
        // No step gets below these tolerances, so the depth limit ends the work: the start point
        // plus three spans, each halved kMaxDepth times.
        EXPECT_EQ(points.size(), 1u + 3u * (1u << CBezierSegment::kMaxDepth)) << tolerance;
        EXPECT_EQ(points.back(), vect2f(10, 0));
    }
}
