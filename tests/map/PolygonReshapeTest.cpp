#include "map/Polygon.h"

#include "PolygonTestSupport.h"

#include "engine/MathUtil.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <clipper.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// The square of side 10 with a point on its outline every unit.
CPolygon DenseSquare()
{
    CPolygon p;
    const vect2f corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k)
            p.AddPoint(Lerp(corners[side], corners[(side + 1) % 4], k / 10.0f));
    return p;
}

void ExpectNear(const vect2f& actual, const vect2f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectBoundsMatchPoints(const CPolygon& p)
{
    CPolygon fresh = p;
    fresh.ComputeBounds();
    EXPECT_EQ(p.GetBounds().minX, fresh.GetBounds().minX);
    EXPECT_EQ(p.GetBounds().maxX, fresh.GetBounds().maxX);
    EXPECT_EQ(p.GetBounds().minY, fresh.GetBounds().minY);
    EXPECT_EQ(p.GetBounds().maxY, fresh.GetBounds().maxY);
}
} // namespace

TEST(PolygonReshape, SimplifyByAreaKeepsOnlyCorners)
{
    CPolygon dense = DenseSquare();
    ASSERT_EQ(dense.GetPointCount(), 40);
    dense.SimplifyByArea();
    EXPECT_EQ(dense.GetPoints(), kSquare.GetPoints());

    CPolygon triangle = MakePolygon({{0, 0}, {0.1f, 0}, {0, 0.1f}});
    triangle.SimplifyByArea();
    EXPECT_EQ(triangle.GetPointCount(), 3);
}

TEST(PolygonReshape, ChamferCutsRightAngles)
{
    CPolygon p = kSquare;
    p.ChamferCorners(PI / 2 + 0.01f, 0.75f);
    ASSERT_EQ(p.GetPointCount(), 8);
    EXPECT_EQ(p.GetPoint(0), vect2f(0, 2.5f));
    EXPECT_EQ(p.GetPoint(1), vect2f(2.5f, 0));
    EXPECT_EQ(p.GetPoint(2), vect2f(65.0f / 8.0f, 0));
    EXPECT_EQ(p.GetPoint(3), vect2f(10, 2.5f));
    ExpectBoundsMatchPoints(p);

    // Right angles are above a limit of 80 degrees: nothing is cut.
    CPolygon blunt = kSquare;
    blunt.ChamferCorners(80.0f * DEG2RAD, 0.75f);
    EXPECT_EQ(blunt.GetPoints(), kSquare.GetPoints());

    // Degenerate outlines end.
    for (CPolygon q : {CPolygon(), MakePolygon({{1, 1}}), MakePolygon({{1, 1}, {1, 1}, {1, 1}})})
        q.ChamferCorners(PI, 0.5f);
}

TEST(PolygonReshape, OffsetMovesAlongVertexNormals)
{
    CPolygon p = kSquare;
    p.Offset(1.0f);
    const float d = 1.0f / std::sqrt(2.0f);
    ExpectNear(p.GetPoint(0), {d, d}, 2e-3f);
    ExpectNear(p.GetPoint(2), {10 - d, 10 - d}, 2e-3f);
    ExpectBoundsMatchPoints(p);

    // Zero amplitude noise displaces exactly as the offset by the base.
    CPolygon offset = kSquare;
    offset.Offset(2.0f);
    CPolygon displaced = kSquare;
    displaced.Displace(2.0f, 0.0f);
    EXPECT_EQ(displaced.GetPoints(), offset.GetPoints());
}

TEST(PolygonReshape, SampleEdgesSpacing)
{
    // Positions along an edge come from its fast-normalised normal, so they
    // are as exact as the fast inverse square root (about 0.2 %).
    std::vector<EdgeSample> samples;
    kSquare.SampleEdges(samples, 4.0f);
    ASSERT_GE(samples.size(), 9u);
    EXPECT_EQ(samples[0].position, vect2f(0, 0));
    ExpectNear(samples[1].position, {4, 0}, 0.01f);
    ExpectNear(samples[2].position, {8, 0}, 0.02f);
    ExpectNear(samples[3].position, {10, 2 * std::sqrt(3.0f)}, 0.02f);
    EXPECT_EQ(samples[1].normal, kSquare.GetEdgeNormal(0));
    EXPECT_EQ(samples[3].normal, kSquare.GetEdgeNormal(1));
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_NEAR((samples[i].position - samples[i - 1].position).Length(), 4.0f, 0.01f) << i;
    EXPECT_LE((samples.back().position - samples[0].position).Length(), 4.0f);
}

TEST(PolygonReshape, SampleEdgesEndsOnUnusableInput)
{
    const struct
    {
        CPolygon polygon;
        float spacing;
        size_t samples;
    } cases[] = {
        {CPolygon(), 1.0f, 0},
        {kSquare, 0.0f, 1},
        {kSquare, -3.0f, 1},
        {kSquare, std::numeric_limits<float>::quiet_NaN(), 1},
        {MakePolygon({{5, 5}}), 1.0f, 1},
        {MakePolygon({{0, 0}, {10, 0}}), 4.0f, 4},
    };
    for (const auto& c : cases)
    {
        std::vector<EdgeSample> samples;
        c.polygon.SampleEdges(samples, c.spacing);
        EXPECT_EQ(samples.size(), c.samples) << c.spacing;
    }
    // A spacing below float resolution at these coordinates stops instead of
    // looping without progress.
    CPolygon far = kSquare;
    far.Translate(1e6f, 1e6f);
    std::vector<EdgeSample> samples;
    far.SampleEdges(samples, 1e-4f);
    EXPECT_LT(samples.size(), 10u);
}

TEST(PolygonReshape, ResampleEdgesNeedsThreeSamples)
{
    CPolygon p = kSquare;
    p.ResampleEdges(2.0f);
    EXPECT_GE(p.GetPointCount(), 20);
    EXPECT_LE(p.GetPointCount(), 21);
    ExpectBoundsMatchPoints(p);

    CPolygon tiny = kSquare;
    tiny.ResampleEdges(100.0f);
    EXPECT_EQ(tiny.GetPoints(), kSquare.GetPoints());
}

TEST(PolygonReshape, MidpointNoiseDrawsAndRange)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // One draw per range visited: a range of length L > 0 is visited with its
    // halves 2L - 1 times, an empty one once.
    const struct
    {
        int count;
        int draws;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {4, 6}, {5, 8}, {8, 14}};
    for (const auto& c : cases)
    {
        random.Seed(99);
        const std::vector<float> noise = MakeMidpointNoise(c.count, 5.0f, 2.0f);
        EXPECT_EQ(static_cast<int>(noise.size()), c.count);
        CRandomGenerator reference;
        reference.Seed(99);
        for (int i = 0; i < c.draws; ++i)
            reference.NextUInt32();
        EXPECT_EQ(random.NextUInt32(), reference.NextUInt32()) << c.count;
    }

    random.Seed(5);
    const std::vector<float> one = MakeMidpointNoise(1, 5.0f, 2.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_GT(one[0], 4.0f);
    EXPECT_LT(one[0], 6.0f);

    random.Seed(6);
    const std::vector<float> many = MakeMidpointNoise(1000, 5.0f, 2.0f);
    random.Seed(6);
    EXPECT_EQ(MakeMidpointNoise(1000, 5.0f, 2.0f), many);
    for (float v : many)
    {
        EXPECT_GT(v, 3.0f);
        EXPECT_LT(v, 7.0f);
    }
    EXPECT_TRUE(MakeMidpointNoise(-3, 1.0f, 1.0f).empty());
}

TEST(PolygonReshape, ResampleWithNoiseSpacingStaysInBand)
{
    CPolygon big = kSquare;
    big.Scale(10, 10);
    CRandomGenerator::GetInstance().Seed(42);
    CPolygon a = big;
    a.ResampleWithNoise(5.0f, 2.0f);
    CRandomGenerator::GetInstance().Seed(42);
    CPolygon b = big;
    b.ResampleWithNoise(5.0f, 2.0f);
    EXPECT_EQ(a.GetPoints(), b.GetPoints());
    EXPECT_GT(a.GetPointCount(), 400 / 7);
    EXPECT_LT(a.GetPointCount(), 400 / 3 + 1);
    EXPECT_EQ(a.GetPoint(0), vect2f(0, 0));
    EXPECT_EQ(a.GetPoint(1), vect2f(5, 0));
    for (int i = 1; i < a.GetPointCount(); ++i)
    {
        const float step = (a.GetPoint(i) - a.GetPoint(i - 1)).Length();
        EXPECT_GT(step, 3.0f - 1e-3f) << i;
        EXPECT_LT(step, 7.0f + 1e-3f) << i;
    }
    ExpectBoundsMatchPoints(a);
}

TEST(PolygonReshape, ResampleWithNoiseLeavesWhatItCannotSample)
{
    const struct
    {
        CPolygon polygon;
        float base;
        float amplitude;
    } cases[] = {
        {kSquare, 2.0f, 2.0f},                                     // no spacing band
        {kSquare, 1.0f, 3.0f},                                     // amplitude above the base
        {kSquare, 1.0f, -0.5f},                                    // negative amplitude
        {MakePolygon({{0, 0}, {0.1f, 0}, {0, 0.1f}}), 5.0f, 1.0f}, // too short for one value
        {MakePolygon({{3, 3}}), 1.0f, 0.5f},
        {MakePolygon({{3, 3}, {3, 3}, {3, 3}}), 1.0f, 0.5f},
        {CPolygon(), 1.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        CPolygon p = c.polygon;
        p.ResampleWithNoise(c.base, c.amplitude);
        EXPECT_EQ(p.GetPoints(), c.polygon.GetPoints()) << c.base << " " << c.amplitude;
    }
}

TEST(PolygonReshape, FractalEdgesWithAStraightShapeKeepCorners)
{
    const std::vector<CPolygon> straight{MakePolygon({{0, 0}, {1, 0}})};
    CPolygon p = kSquare;
    CRandomGenerator::GetInstance().Seed(3);
    ASSERT_TRUE(p.ApplyFractalEdges(straight));
    for (const vect2f& corner : kSquare.GetPoints())
    {
        bool found = false;
        for (const vect2f& q : p.GetPoints())
            found = found || (q - corner).Length() < 1e-4f;
        EXPECT_TRUE(found) << corner.x << "," << corner.y;
    }
    // Edge directions are fast-normalised: each edge's copy stops a hair (0.1 %)
    // short of the next corner, so every point stays on the square's outline.
    for (const vect2f& q : p.GetPoints())
    {
        const float toOutline = std::min(std::min(std::fabs(q.x), std::fabs(q.x - 10)),
                                         std::min(std::fabs(q.y), std::fabs(q.y - 10)));
        EXPECT_LT(toOutline, 1e-4f) << q.x << "," << q.y;
    }
    EXPECT_NEAR(p.GetArea(), 100.0f, 0.01f);
    EXPECT_FALSE(p.IsClockwise());
}

TEST(PolygonReshape, FractalEdgesBendEveryEdgeOutwardsInSvgTerms)
{
    // A tooth drawn in SVG (y down): a bump of a fifth of the span, upwards on
    // screen, which is to the left of the edge's direction once flipped.
    const std::vector<CPolygon> tooth{MakePolygon({{0, 0}, {0.4f, 0}, {0.5f, -0.2f}, {0.6f, 0}, {1, 0}}),
                                      MakePolygon({{5, 5}, {5, 5}})}; // unusable: no span
    CPolygon p = kSquare;
    p.Scale(10, 10);
    CRandomGenerator::GetInstance().Seed(11);
    ASSERT_TRUE(p.ApplyFractalEdges(tooth));
    EXPECT_GE(p.GetPointCount(), 16);
    // Left of each edge of a counter-clockwise square is inside: the teeth
    // point inwards and the area shrinks by four triangles of 0.2 * 100 * 20 / 2.
    EXPECT_NEAR(p.GetArea(), 10000.0f - 4 * 200.0f, 10.0f);
    // One draw per edge, all from the simulation generator.
    CRandomGenerator reference;
    reference.Seed(11);
    for (int i = 0; i < 4; ++i)
        reference.NextUInt32();
    EXPECT_EQ(CRandomGenerator::GetInstance().NextUInt32(), reference.NextUInt32());
}

TEST(PolygonReshape, FractalEdgesWithoutShapesChangeNothing)
{
    CPolygon p = kSquare;
    EXPECT_FALSE(p.ApplyFractalEdges(std::vector<CPolygon>{}));
    EXPECT_FALSE(p.ApplyFractalEdges(std::vector<CPolygon>{MakePolygon({{1, 1}})}));
    EXPECT_FALSE(p.ApplyFractalEdges("/nonexistent/fractals/jagged.svg"));
    EXPECT_EQ(p.GetPoints(), kSquare.GetPoints());
}

TEST(PolygonReshape, ClipperFormOfMapCoordinates)
{
    // Only the rectangle's maxima scale the points: where its minima lie
    // changes nothing.
    const CPolygon p = MakePolygon({{25, 10}, {100, 50}, {0, 0}});
    for (const rectf& r : {rectf(0, 100, 0, 50), rectf(20, 100, 10, 50)})
    {
        SCOPED_TRACE(testing::Message() << "minima " << r.minX << ", " << r.minY);
        ClipperLib::Path path;
        ASSERT_TRUE(p.ToClipperPath(path, r));
        ASSERT_EQ(path.size(), 3u);
        EXPECT_EQ(path[0].X, 1000000000);
        EXPECT_EQ(path[0].Y, 800000000);
        EXPECT_EQ(path[1].X, 4000000000LL);
        EXPECT_EQ(path[1].Y, 4000000000LL);
        EXPECT_EQ(path[2].X, 0);
        EXPECT_EQ(path[2].Y, 0);
        CPolygon back;
        back.SetFromClipperPath(path, r);
        EXPECT_EQ(back.GetPoints(), p.GetPoints());
        ExpectBoundsMatchPoints(back);
        back.SetFromClipperPath(ClipperLib::Path(), r);
        EXPECT_TRUE(back.IsEmpty());
    }
    // Each product is truncated toward zero: 4e9 * 1/3 and 4e9 * -1/3.
    ClipperLib::Path path;
    ASSERT_TRUE(MakePolygon({{1, -1}}).ToClipperPath(path, rectf(0, 3, 0, 3)));
    EXPECT_EQ(path[0].X, 1333333333);
    EXPECT_EQ(path[0].Y, -1333333333);
}

TEST(PolygonReshape, SimplifyKeepsTheLargerPieceOfABowTieInItsWinding)
{
    // The crossing is at (30/7, 30/7); the right triangle has the larger box.
    // A random map's wall blocks are simplified before the map is moved into
    // positive coordinates: one wholly below or left of the origin divides
    // by a negative maximum, which mirrors that axis of the integer form and
    // so turns Clipper's winding. The piece kept and its winding must not
    // follow the mirror.
    const vect2f shifts[] = {{0, 0}, {0, -20}, {-20, 0}, {-20, -20}};
    for (const vect2f& shift : shifts)
        for (bool reversed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "shifted by " << shift.x << ", " << shift.y
                                            << (reversed ? ", reversed" : ""));
            CPolygon bowTie = MakePolygon({{0, 0}, {10, 10}, {10, 2}, {0, 6}});
            bowTie.Translate(shift.x, shift.y);
            if (reversed)
                bowTie.Reverse();
            const bool clockwise = bowTie.IsClockwise();
            ASSERT_TRUE(bowTie.Simplify());
            ASSERT_EQ(bowTie.GetPointCount(), 3);
            EXPECT_EQ(bowTie.IsClockwise(), clockwise);
            EXPECT_NEAR(bowTie.GetBounds().minX, 30.0f / 7.0f + shift.x, 1e-4f);
            EXPECT_NEAR(bowTie.GetBounds().maxY, 10.0f + shift.y, 1e-4f);
            EXPECT_NEAR(bowTie.GetArea(), 0.5f * 8.0f * (10.0f - 30.0f / 7.0f), 1e-3f);
        }
}

TEST(PolygonReshape, SimplifyCopesWithAnyExtent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        CPolygon polygon;
        bool converted;
        float area; // after simplification
    } cases[] = {
        {"around the origin", MakePolygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}), true, 400.0f},
        {"all negative", MakePolygon({{-30, -30}, {-10, -30}, {-10, -10}, {-30, -10}}), true, 400.0f},
        {"tiny", MakePolygon({{0, 0}, {1e-20f, 0}, {1e-20f, 1e-20f}, {0, 1e-20f}}), true, 1e-40f},
        // Divided by a maximum of (nearly) 0 the points are no number, or
        // beyond Clipper's range: the outline stays as it is.
        {"negative with a tiny maximum", MakePolygon({{-1000, 0}, {1e-30f, 0}, {1e-30f, 10}, {-1000, 10}}),
         false, 0.0f},
        {"a line on the y axis", MakePolygon({{0, 0}, {0, 10}, {0, 5}}), false, 0.0f},
        {"all at the origin", MakePolygon({{0, 0}, {0, 0}, {0, 0}}), false, 0.0f},
        {"empty", CPolygon(), true, 0.0f},
        {"not finite", MakePolygon({{0, 0}, {nan, 1}, {1, 1}}), false, 0.0f},
    };
    for (const auto& c : cases)
    {
        CPolygon p = c.polygon;
        EXPECT_EQ(p.Simplify(), c.converted) << c.what;
        if (!c.converted)
        {
            EXPECT_EQ(p.GetPointCount(), c.polygon.GetPointCount()) << c.what;
            continue;
        }
        EXPECT_NEAR(p.GetArea(), c.area, c.area * 1e-3f) << c.what;
        for (const vect2f& q : p.GetPoints())
            EXPECT_FALSE(q.GetIsNan() || q.GetIsInfinite()) << c.what;
        ExpectBoundsMatchPoints(p);
    }
    // The tiny square keeps its shape at its own scale.
    CPolygon tiny = MakePolygon({{0, 0}, {1e-20f, 0}, {1e-20f, 1e-20f}, {0, 1e-20f}});
    ASSERT_TRUE(tiny.Simplify());
    EXPECT_EQ(tiny.GetPointCount(), 4);
    EXPECT_NEAR(tiny.GetBounds().maxX, 1e-20f, 1e-26f);
}

TEST(PolygonReshape, DecimateDropsPointsWithinTolerance)
{
    CPolygon p =
        MakePolygon({{0, 0}, {0.00001f, 0}, {10, 0}, {10, 10}, {10, 10.00001f}, {0, 10}, {0, 0.00002f}});
    p.Decimate(1e-4f);
    EXPECT_EQ(p.GetPoints(), kSquare.GetPoints());
    ExpectBoundsMatchPoints(p);

    // An outline without height has no offsets across it either.
    CPolygon flat = MakePolygon({{0, 0}, {5, 0}, {10, 0}});
    flat.Decimate(1e-4f);
    EXPECT_EQ(flat.GetPointCount(), 3);
    CPolygon point = MakePolygon({{2, 2}, {2, 2}, {2, 2}});
    point.Decimate(1e-4f);
    EXPECT_EQ(point.GetPoints(), std::vector<vect2f>{vect2f(2, 2)});
    CPolygon empty;
    empty.Decimate(1e-4f);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(PolygonReshape, MergeClosePointsJoinsNeighbours)
{
    CPolygon p = MakePolygon({{0, 0}, {10, 0}, {10, 0.0001f}, {10, 10}, {0, 10}, {0, 0.0001f}});
    p.MergeClosePoints();
    // The last point merges with point 0 across the wrap, which removes
    // point 0 and shifts the rest down.
    EXPECT_EQ(p.GetPoints(), (std::vector<vect2f>{{10, 0.00005f}, {10, 10}, {0, 10}, {0, 0.00005f}}));

    CPolygon same = MakePolygon({{1, 1}, {1, 1}, {1, 1}});
    same.MergeClosePoints();
    EXPECT_EQ(same.GetPointCount(), 1);
    CPolygon empty;
    empty.MergeClosePoints();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(PolygonReshape, FractalEdgesFromAnEdgeShapeFile)
{
    const CTempDir dir;
    dir.Write("tooth.svg", R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg"><g><path d="m 0,0 0.4,0 0.1,-0.2 0.1,0.2 0.4,0" /></g></svg>)svg");
    CPathAliases::GetInstance().SetAlias("DATA", dir.Path());
    CPolygon p = kSquare;
    p.Scale(10, 10);
    CRandomGenerator::GetInstance().Seed(11);
    ASSERT_TRUE(p.ApplyFractalEdges("DATA:tooth.svg"));
    EXPECT_NEAR(p.GetArea(), 10000.0f - 4 * 200.0f, 10.0f);
}

TEST(PolygonReshape, ClipperFormRoundTripsOutlinesAndRefusesWhatItCannotHold)
{
    {
        SCOPED_TRACE("a small outline far from the origin keeps its detail");
        // A 0.01-unit notch 5000 units out spans about 8000 integer steps,
        // where the floats there hold only 20: every point comes back.
        const CPolygon p =
            MakePolygon({{5000, 5000}, {5000.5f, 5000}, {5000.5f, 5000.01f}, {5000, 5000.01f}});
        ClipperLib::Path path;
        ASSERT_TRUE(p.ToClipperPath(path, p.GetBounds()));
        EXPECT_EQ(path[2].X, 4000000000LL);
        EXPECT_EQ(path[2].Y, 4000000000LL);
        EXPECT_GT(path[2].Y - path[1].Y, 7000);
        CPolygon back;
        back.SetFromClipperPath(path, p.GetBounds());
        EXPECT_EQ(back.GetPoints(), p.GetPoints());
    }
    {
        SCOPED_TRACE("an outline around the origin and one without extent");
        for (const CPolygon& p : {MakePolygon({{-3, -2}, {4, -2}, {4, 5}}), MakePolygon({{7, 7}, {7, 7}, {7, 7}})})
        {
            ClipperLib::Path path;
            ASSERT_TRUE(p.ToClipperPath(path, p.GetBounds()));
            CPolygon back;
            back.SetFromClipperPath(path, p.GetBounds());
            EXPECT_EQ(back.GetPoints(), p.GetPoints());
        }
    }
    {
        SCOPED_TRACE("quotients that are no number or beyond Clipper's range are refused");
        CLogCapture log;
        const CPolygon p = MakePolygon({{0, 0}, {1e30f, 0}, {0, 1}});
        ClipperLib::Path path;
        EXPECT_FALSE(p.ToClipperPath(path, rectf(0, 1, 0, 1)));
        EXPECT_TRUE(path.empty());
        EXPECT_FALSE(p.ToClipperPath(path, rectf(0, INFINITY, 0, 1)));
        // A maximum of 0: 0 / 0 and 3 / 0.
        const CPolygon flat = MakePolygon({{-1, 0}, {1, 0}, {3, 0}});
        EXPECT_FALSE(flat.ToClipperPath(path, flat.GetBounds()));
        EXPECT_TRUE(path.empty());
        EXPECT_FALSE(MakePolygon({{3, 1}}).ToClipperPath(path, rectf(0, 0, 0, 1)));
    }
}

TEST(PolygonReshape, SpacingsAndTolerancesThatMeasureNothingLeaveTheOutline)
{
    CLogCapture log;
    for (float spacing : {0.0f, -1.0f, std::nanf("")})
    {
        CPolygon p = kSquare;
        p.ResampleEdges(spacing);
        EXPECT_EQ(p.GetPoints(), kSquare.GetPoints()) << spacing;
    }
    for (float tolerance : {-1.0f, std::nanf("")})
    {
        CPolygon p = kSquare;
        p.Decimate(tolerance);
        EXPECT_EQ(p.GetPoints(), kSquare.GetPoints()) << tolerance;
    }
    EXPECT_TRUE(log.Contains("CPolygon::ResampleEdges: spacing"));
    EXPECT_TRUE(log.Contains("CPolygon::Decimate: tolerance"));
}
