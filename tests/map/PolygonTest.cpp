/*
 * Checks CPolygon's geometry, point edits, copying, merging and XML storage on small outlines
 * whose results can be worked out by hand. Most tests start from the shared constant kSquare and
 * copy it before changing anything, so none sees another's edits. The expected values fix the
 * conventions: a positive signed area means counter-clockwise, and an edge's normal points to its
 * left, which is the inner side for that winding. Random points and named colours go through
 * process-wide instances, so those tests seed or initialise them first.
 */
#include "map/Polygon.h"

#include "PolygonTestSupport.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "engine/Matrix3f.h"
#include "engine/RandomGenerator.h"
#include "support/LogCapture.h"
#include "support/RandomOutline.h"
#include "support/TempDir.h"

#include <boost/filesystem/operations.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <tinyxml.h>

namespace
{
// The limits go in the order minX, maxX, minY, maxY, as for FitToRect. A mismatch is reported
// without ending the calling test.
void ExpectBounds(const CPolygon& polygon, float minX, float maxX, float minY, float maxY)
{
    const rectf b = polygon.GetBounds();
    EXPECT_FLOAT_EQ(b.minX, minX);
    EXPECT_FLOAT_EQ(b.maxX, maxX);
    EXPECT_FLOAT_EQ(b.minY, minY);
    EXPECT_FLOAT_EQ(b.maxY, maxY);
}
} // namespace

TEST(Polygon, SquareQueries)
{
    EXPECT_EQ(kSquare.GetSignedArea(), 100.0f);
    EXPECT_FALSE(kSquare.IsClockwise());
    EXPECT_EQ(kSquare.GetPerimeter(), 40.0f);
    // Normals use the fast inverse square root: within 0.2 % of unit length.
    EXPECT_EQ(kSquare.GetEdgeNormal(0).x, 0.0f);
    EXPECT_NEAR(kSquare.GetEdgeNormal(0).y, 1.0f, 2e-3);
    // The edge into point 0 is the closing one, from (0, 10) down to (0, 0); its left side is +x.
    EXPECT_NEAR(kSquare.GetInEdgeNormal(0).x, 1.0f, 2e-3);
    EXPECT_EQ(kSquare.GetInEdgeNormal(0).y, 0.0f);
    // The vertex normal lies between the two edge normals (0, 1) and (1, 0), so it is the unit
    // diagonal.
    const vect2f v = kSquare.GetVertexNormal(0);
    EXPECT_NEAR(v.x, 1.0 / std::sqrt(2.0), 2e-3);
    EXPECT_NEAR(v.y, 1.0 / std::sqrt(2.0), 2e-3);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(kSquare.TurnsClockwise(i)) << i;
    // Neighbours wrap around: the point before 0 is the last one, and the point after 3 is the
    // first.
    EXPECT_EQ(kSquare.GetPrevPoint(0), vect2f(0, 10));
    EXPECT_EQ(kSquare.GetNextPoint(3), vect2f(0, 0));

    CPolygon reversed = kSquare;
    reversed.Reverse();
    // Reversing changes only the sign of the signed area; GetArea drops that sign.
    EXPECT_EQ(reversed.GetSignedArea(), -100.0f);
    EXPECT_TRUE(reversed.IsClockwise());
    EXPECT_EQ(reversed.GetArea(), 100.0f);
}

namespace
{
// The shoelace sum of the points as stored, in long double at full
// coordinates: the reference the game's result must agree with in sign and,
// to float rounding, in value.
double ReferenceArea(const CPolygon& polygon)
{
    // With no points the loop never runs and the sum stays 0. GetNextPoint wraps, so the last pass
    // adds the closing edge.
    const int n = polygon.GetPointCount();
    long double sum = 0.0L;
    for (int i = 0; i < n; ++i)
    {
        const vect2f a = polygon.GetPoint(i);
        const vect2f b = polygon.GetNextPoint(i);
        // The casts come before the multiplications, so each product of two floats is formed in
        // the wider type and loses nothing to float rounding.
        sum += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
    }
    return static_cast<double>(sum * 0.5L);
}
} // namespace

// A sliver of area 0.004 near (480, 500), as the overlay makes where outlines
// nearly touch: its cross products at full coordinates are about 10^5, so a
// float sum lost the sign and the overlay dropped a union as enclosed.
TEST(Polygon, SmallLoopFarFromTheOriginKeepsItsWinding)
{
    const CPolygon sliver = MakePolygon({{480.0f, 500.0f}, {480.1f, 500.0f}, {480.1f, 500.08f}});
    const double expected = ReferenceArea(sliver);
    // Guards the test's own input: the corners are rounded to floats near 500, and the loop must
    // still hold nearly its full 0.1 * 0.08 / 2 = 0.004 after that. The tolerance of 1e-6 below is
    // then far smaller than the area, so a wrong sign can't pass.
    ASSERT_GT(expected, 0.0039);
    EXPECT_NEAR(sliver.GetSignedArea(), expected, 1e-6);
    EXPECT_FALSE(sliver.IsClockwise());
    CPolygon reversed = sliver;
    reversed.Reverse();
    EXPECT_NEAR(reversed.GetSignedArea(), -expected, 1e-6);
    EXPECT_TRUE(reversed.IsClockwise());
}

TEST(Polygon, RandomOutlinesFarFromTheOriginKeepTheirArea)
{
    // A local generator with a fixed seed gives the same 200 outlines on each run and leaves the
    // shared instance untouched.
    CRandomGenerator random;
    random.Seed(20261213);
    const vect2f offsets[] = {{480.0f, 500.0f}, {20000.0f, -15000.0f}, {-65000.0f, 70000.0f}};
    for (int i = 0; i < 200; ++i)
    {
        CPolygon outline = RandomStarOutline(random, vect2f(0.0f, 0.0f));
        // Shrinking before the move makes the area small against the coordinates, which is where
        // cancellation hurts most.
        outline.Scale(0.01f, 0.01f);
        for (const vect2f& offset : offsets)
        {
            CPolygon moved = outline;
            moved.Translate(offset.x, offset.y);
            // Taken from the moved points, not from the original outline: the move rounds each
            // corner to the floats available at that distance, which changes the true area a
            // little.
            const double expected = ReferenceArea(moved);
            // The fixed part covers areas near zero and the relative part larger ones; an area of
            // 2 may be off by about 2.1e-5.
            EXPECT_NEAR(moved.GetSignedArea(), expected, 1e-6 + std::fabs(expected) * 1e-5)
                << "outline " << i << " at " << offset.x << "," << offset.y;
            EXPECT_EQ(moved.IsClockwise(), expected < 0.0) << "outline " << i;
        }
    }
}

TEST(Polygon, ReflexPointsTurnClockwise)
{
    // An L: the inner corner (5, 5) is the only reflex point.
    const CPolygon l = MakePolygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
    // At point 3 the path arrives along (-5, 0) and leaves along (0, 5). The cross product is -5 *
    // 5 - 0 * 0 = -25, and a negative one is a clockwise turn.
    for (int i = 0; i < l.GetPointCount(); ++i)
        EXPECT_EQ(l.TurnsClockwise(i), i == 3) << i;
}

TEST(Polygon, ZeroLengthEdgeHasNoNormalAndNoTurn)
{
    // Points 1 and 2 coincide, so edge 1 has no direction. Both points touch that edge, and
    // neither may count as a turn.
    const CPolygon p = MakePolygon({{0, 0}, {10, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(p.GetEdgeNormal(1), vect2f(0, 0));
    EXPECT_FALSE(p.GetEdgeNormal(1).GetIsNan());
    EXPECT_FALSE(p.TurnsClockwise(1));
    EXPECT_FALSE(p.TurnsClockwise(2));
}

TEST(Polygon, InsideTestClaimsLeftAndTopEdgesOnly)
{
    // A point on a border shared by two neighbouring squares thus belongs to just one of them: on
    // a vertical border, to the square on the right.
    const struct
    {
        vect2f p;
        bool inside;
    } cases[] = {{{5, 5}, true},  {{0, 5}, true},   {{5, 10}, true},  {{10, 5}, false},
                 {{5, 0}, false}, {{-1, 5}, false}, {{11, 5}, false}, {{5, 11}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(kSquare.IsPointInside(c.p), c.inside) << c.p.x << "," << c.p.y;
    // Even-odd: the overlap of a self-crossing outline is outside.
    const CPolygon bowTie = MakePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // The outline crosses itself at (5, 5) and forms a left and a right triangle. (8, 5) lies in
    // the right one; (5, 8) lies above the crossing, in neither.
    EXPECT_TRUE(bowTie.IsPointInside({8, 5}));
    EXPECT_FALSE(bowTie.IsPointInside({5, 8}));
}

TEST(Polygon, CopiesTakeOutlineFlagsButNotVertexLists)
{
    CPolygon source = kSquare;
    source.SetFlag(PF_SOLID, true);
    source.SetColour(CColour(0.25f, 0.5f, 0.75f, 0.5f));
    // One quad is stored as two triangles, hence the six vertices asserted below.
    source.AddQuad({{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{1, 1}, {1, 1}}, {{0, 1}, {0, 1}});
    source.GetTrimStrip().push_back(PolyVertex({0, 0}, {0, 0}, 0.5f));
    ASSERT_EQ(source.GetFillTriangles().size(), 6u);

    const CPolygon copy(source);
    EXPECT_EQ(copy.GetPoints(), source.GetPoints());
    EXPECT_TRUE(copy.HasFlag(PF_SOLID));
    EXPECT_EQ(copy.GetColour(), CColour(0.25f, 0.5f, 0.75f, 0.5f));
    ExpectBounds(copy, 0, 10, 0, 10);
    EXPECT_TRUE(copy.GetFillTriangles().empty());
    EXPECT_TRUE(copy.GetTrimStrip().empty());

    CPolygon target = MakePolygon({{1, 1}, {2, 1}, {2, 2}});
    // A marker at (5, 5), unlike the source's strip vertex at (0, 0), shows whether assignment
    // copies the strip, clears it or leaves it alone. It must leave it alone, so a strip built for
    // the old outline survives and has to be rebuilt by whoever needs it to match.
    target.GetTrimStrip().push_back(PolyVertex({5, 5}, {0, 0}));
    target = source;
    EXPECT_EQ(target.GetPoints(), source.GetPoints());
    EXPECT_EQ(target.GetColour(), source.GetColour());
    ASSERT_EQ(target.GetTrimStrip().size(), 1u);
    EXPECT_EQ(target.GetTrimStrip()[0].position, vect2f(5, 5));
    EXPECT_TRUE(target.GetFillTriangles().empty());
}

TEST(Polygon, FlagsSetAndClear)
{
    CPolygon p;
    EXPECT_FALSE(p.HasFlag(PF_SOLID));
    p.SetFlag(PF_SOLID, true);
    EXPECT_TRUE(p.HasFlag(PF_SOLID));
    p.SetFlag(PF_SOLID, false);
    EXPECT_FALSE(p.HasFlag(PF_SOLID));
    EXPECT_EQ(p.GetFlags(), 0u);
}

TEST(Polygon, PointEditsKeepBounds)
{
    CPolygon p = kSquare;
    // The index names the point to insert after, so the new point becomes number 1.
    p.InsertPoint(0, {5, -3});
    EXPECT_EQ(p.GetPoint(1), vect2f(5, -3));
    ExpectBounds(p, 0, 10, -3, 10);
    // Removing the point that set minY must shrink the bounds again, which growing them point by
    // point could not do.
    p.RemovePoint(1);
    ExpectBounds(p, 0, 10, 0, 10);
    p.SetPoint(2, {20, 20});
    ExpectBounds(p, 0, 20, 0, 20);

    CPolygon empty;
    empty.ComputeBounds();
    ExpectBounds(empty, 0, 0, 0, 0);
}

TEST(Polygon, FirstPointOfAnEmptyPolygonSetsBoundsAlone)
{
    // Reading SVG path data leaves the bounds for the caller: they are stale.
    CPolygon p = MakePolygon({{-50, -50}, {50, 50}, {50, -50}});
    TiXmlElement path("path");
    path.SetAttribute("d", "");
    p.ReadSVGPath(&path);
    ASSERT_TRUE(p.IsEmpty());
    // The old bounds still span -50 to 50. Extending them by (3, 4) would keep that range, so the
    // first point has to replace them.
    p.AddPoint({3, 4});
    ExpectBounds(p, 3, 3, 4, 4);
}

TEST(Polygon, Transforms)
{
    CPolygon p = kSquare;
    p.Translate(5, -5);
    ExpectBounds(p, 5, 15, -5, 5);

    p = kSquare;
    // The angle is in radians and turns counter-clockwise about the origin: (10, 0) goes to (0,
    // 10).
    p.Rotate(PI / 2);
    EXPECT_NEAR(p.GetPoint(1).x, 0.0f, 1e-5);
    EXPECT_NEAR(p.GetPoint(1).y, 10.0f, 1e-5);
    EXPECT_NEAR(p.GetBounds().minX, -10.0f, 1e-5);

    p = kSquare;
    // A negative factor mirrors the outline. That flips the winding, and the bounds must still
    // come out with minimum below maximum.
    p.Scale(2, -1);
    ExpectBounds(p, 0, 20, -10, 0);
    EXPECT_TRUE(p.IsClockwise());

    p = kSquare;
    // The arguments fill the matrix row by row, so x' = x + 3 and y' = 2y + 4, which takes (10,
    // 10) to (13, 24).
    p.Transform(matrix3f(1, 0, 3, 0, 2, 4));
    EXPECT_EQ(p.GetPoint(2), vect2f(13, 24));
    ExpectBounds(p, 3, 13, 4, 24);

    p = kSquare;
    p.ScaleToArea(400.0f);
    EXPECT_FLOAT_EQ(p.GetArea(), 400.0f);

    p = kSquare;
    // Each axis is scaled on its own, here by 2 across and 0.5 up, so proportions are not kept.
    p.FitToRect(100, 120, 50, 55);
    ExpectBounds(p, 100, 120, 50, 55);
}

TEST(Polygon, ScaleToAreaLeavesAnOutlineWithoutArea)
{
    CPolygon line = MakePolygon({{0, 0}, {10, 0}, {5, 0}});
    // No factor can bring an area of 0 to 100, so the points must stay where they are.
    line.ScaleToArea(100.0f);
    EXPECT_EQ(line.GetPoint(1), vect2f(10, 0));
    EXPECT_FALSE(line.GetPoint(1).GetIsNan());
}

TEST(Polygon, NormalizeToUnitEdge)
{
    CPolygon shape = MakePolygon({{2, 3}, {3, 5}, {4, 3}});
    // The first point moves to (0, 0) and the last to (1, 0). The span here is 2, so the middle
    // point, (1, 2) from the first, ends at (0.5, 1).
    ASSERT_TRUE(shape.NormalizeToUnitEdge());
    EXPECT_EQ(shape.GetPoint(0), vect2f(0, 0));
    EXPECT_NEAR(shape.GetPoint(1).x, 0.5f, 1e-6);
    EXPECT_NEAR(shape.GetPoint(1).y, 1.0f, 1e-6);
    EXPECT_NEAR(shape.GetPoint(2).x, 1.0f, 1e-6);
    EXPECT_NEAR(shape.GetPoint(2).y, 0.0f, 1e-6);

    // A shape rising to the right keeps its bulge on the left of its span.
    CPolygon diagonal = MakePolygon({{0, 0}, {0, 2}, {2, 2}});
    // The span is the diagonal from (0, 0) to (2, 2). Turning it flat takes (0, 2) to about (0.5,
    // 0.5); a mirrored result would put it below the axis.
    ASSERT_TRUE(diagonal.NormalizeToUnitEdge());
    EXPECT_NEAR(diagonal.GetPoint(2).x, 1.0f, 1e-6);
    EXPECT_GT(diagonal.GetPoint(1).y, 0.0f);

    // Ends that coincide give no span to normalise by.
    CPolygon loop = MakePolygon({{1, 1}, {2, 2}, {1, 1}});
    // A false result also means the outline was left as it was.
    EXPECT_FALSE(loop.NormalizeToUnitEdge());
    EXPECT_EQ(loop.GetPoint(1), vect2f(2, 2));
    CPolygon empty;
    EXPECT_FALSE(empty.NormalizeToUnitEdge());
}

TEST(Polygon, RandomPointInsideIsInsideAndRepeatable)
{
    // The L fills 75 of the 100 square units of its bounding box, so points merely taken from the
    // box would often land in the missing corner.
    const CPolygon l = MakePolygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
    CRandomGenerator::GetInstance().Seed(1234);
    std::vector<vect2f> first;
    for (int i = 0; i < 20; ++i)
    {
        first.push_back(l.GetRandomPointInside());
        EXPECT_TRUE(l.IsPointInside(first.back()));
    }
    // Seeding again replays the same draws, so the points must match one by one.
    CRandomGenerator::GetInstance().Seed(1234);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(l.GetRandomPointInside(), first[i]);
}

TEST(Polygon, RandomPointInsideEndsWithoutInterior)
{
    CRandomGenerator::GetInstance().Seed(7);
    const CPolygon line = MakePolygon({{1, 1}, {9, 1}, {5, 1}});
    // Without an interior the first point is returned, and without points the origin.
    EXPECT_EQ(line.GetRandomPointInside(), vect2f(1, 1));
    EXPECT_EQ(MakePolygon({{4, 2}}).GetRandomPointInside(), vect2f(4, 2));
    EXPECT_EQ(CPolygon().GetRandomPointInside(), vect2f(0, 0));
}

TEST(Polygon, IntersectSegmentFindsNearestEdge)
{
    vect2f hit;
    // The last argument is an edge to leave out, with -1 for none. From x = -5 the segment meets
    // edge 3 at x = 0 before edge 1 at x = 10; leaving out edge 3 makes edge 1 the nearest.
    EXPECT_EQ(kSquare.IntersectSegment({-5, 5}, {15, 5}, hit, -1), 3);
    EXPECT_EQ(hit, vect2f(0, 5));
    EXPECT_EQ(kSquare.IntersectSegment({-5, 5}, {15, 5}, hit, 3), 1);
    EXPECT_EQ(hit, vect2f(10, 5));
    // A miss returns -1 and also resets the hit point, which still held (10, 5) from the call
    // before.
    EXPECT_EQ(kSquare.IntersectSegment({2, 2}, {3, 3}, hit, -1), -1);
    EXPECT_EQ(hit, vect2f(0, 0));
}

TEST(Polygon, BoundsOverlapIncludesTouching)
{
    CPolygon other = kSquare;
    // The two boxes now share only the corner (10, 10). A gap on one axis is then enough to part
    // them.
    other.Translate(10, 10);
    EXPECT_TRUE(kSquare.BoundsOverlap(other));
    other.Translate(0.01f, 0);
    EXPECT_FALSE(kSquare.BoundsOverlap(other));
}

TEST(Polygon, MergeTracesTheUnionOutline)
{
    CPolygon other = kSquare;
    other.Translate(5, 5);
    other.SetFlag(PF_SOLID, true);
    const CPolygon merged = kSquare.Merge(other);
    // The union has three corners of each square and the two crossings, (10, 5) and (5, 10). Its
    // area is 100 + 100 - 25 = 175.
    ASSERT_EQ(merged.GetPointCount(), 8);
    EXPECT_FLOAT_EQ(merged.GetArea(), 175.0f);
    EXPECT_TRUE(merged.HasFlag(PF_SOLID));
    // Either order gives the same outline.
    const CPolygon swapped = other.Merge(kSquare);
    EXPECT_FLOAT_EQ(swapped.GetArea(), 175.0f);

    // A polygon inside a counter-clockwise one gives no merged outline.
    CPolygon inner = MakePolygon({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    // An empty result means that there is no merged outline, not that the union is empty; a caller
    // has to keep the outer polygon itself.
    EXPECT_TRUE(kSquare.Merge(inner).IsEmpty());
    EXPECT_TRUE(kSquare.Merge(CPolygon()).IsEmpty());
}

TEST(Polygon, XmlRoundTripIsBitExact)
{
    const float awkward[] = {0.1f,
                             -0.0f,
                             1e-42f, // denormal
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::min(),
                             3.14159274f,
                             123456.789f,
                             std::numeric_limits<float>::infinity()};
    CPolygon source;
    // The y values are the same list shifted by three places, so each value is stored once as x
    // and once as y.
    for (size_t i = 0; i < std::size(awkward); ++i)
        source.AddPoint({awkward[i], awkward[(i + 3) % std::size(awkward)]});
    source.SetFlag(PF_SOLID, true);

    const CTempDir dir;
    const std::string file = dir.File("poly.xml");
    source.SaveXML(file);
    const std::string text = CTempDir::Read(file);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" ?>", 0), 0u) << text;
    EXPECT_NE(text.find("<flag>SOLID</flag>"), std::string::npos) << text;

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(file.c_str()));
    CPolygon read;
    read.ReadXML(document.FirstChildElement("Polygon"));
    ASSERT_EQ(read.GetPointCount(), source.GetPointCount());
    for (int i = 0; i < read.GetPointCount(); ++i)
    {
        // Comparing bits tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ(FloatBits(read.GetPoint(i).x), FloatBits(source.GetPoint(i).x)) << i;
        EXPECT_EQ(FloatBits(read.GetPoint(i).y), FloatBits(source.GetPoint(i).y)) << i;
    }
    EXPECT_TRUE(read.HasFlag(PF_SOLID));

    // A NaN's payload survives as well.
    CPolygon nan;
    nan.AddPoint({FloatFromBits(0x7fc01234u), 1.0f});
    // WriteXML hands over a new element that the caller must delete or link into a document.
    std::unique_ptr<TiXmlElement> element(nan.WriteXML());
    CPolygon nanRead;
    nanRead.ReadXML(element.get());
    // A NaN is unequal even to itself, so only its bits can be compared.
    EXPECT_EQ(FloatBits(nanRead.GetPoint(0).x), 0x7fc01234u);
    EXPECT_EQ(element->FirstChildElement("flag"), nullptr);
}

TEST(Polygon, XmlFlagsOnlyExactSolid)
{
    // The flag may stand at any place among others, but its case must match, and an element
    // without text is passed over.
    const struct
    {
        const char* xml;
        bool solid;
    } cases[] = {
        {"<Polygon><flag>SOLID</flag><flag>OTHER</flag></Polygon>", true},
        {"<Polygon><flag>OTHER</flag><flag>SOLID</flag></Polygon>", true},
        {"<Polygon><flag>solid</flag></Polygon>", false},
        {"<Polygon><flag/></Polygon>", false},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        document.Parse(c.xml);
        CPolygon p;
        p.ReadXML(document.RootElement());
        EXPECT_EQ(p.HasFlag(PF_SOLID), c.solid) << c.xml;
    }
    // Reading appends and clears nothing.
    TiXmlDocument document;
    // Coordinates are stored as the hexadecimal bits of the float: 0x40000000 is 2 and 0x3f800000
    // is 1.
    document.Parse("<Polygon><vect2f x=\"0x40000000\" y=\"0x3f800000\"/></Polygon>");
    CPolygon p = kSquare;
    p.SetFlag(PF_SOLID, true);
    p.ReadXML(document.RootElement());
    EXPECT_EQ(p.GetPointCount(), 5);
    EXPECT_EQ(p.GetPoint(4), vect2f(2, 1));
    EXPECT_TRUE(p.HasFlag(PF_SOLID));
}

TEST(Polygon, SaveXmlLogsAnUnwritablePath)
{
    const CTempDir dir;
    CLogCapture log;
    // The parent directory does not exist. Saving must report that in the log and must not create
    // the directory.
    kSquare.SaveXML(dir.File("missing/poly.xml"));
    EXPECT_NE(log.Text().find("CPolygon::SaveXML: cannot write"), std::string::npos) << log.Text();
    EXPECT_FALSE(boost::filesystem::exists(dir.File("missing")));
}

// Saved through the atomic-file helper in the XML library's own layout: a
// rewrite replaces the whole file, byte for byte what the library writes.
TEST(Polygon, SaveXmlReplacesTheFileInTheLibrarysLayout)
{
    const CTempDir dir;
    const std::string file = dir.File("poly.xml");
    // The old content is longer than the new document, so writing over it without truncating would
    // leave a tail of x's.
    dir.Write("poly.xml", std::string(4096, 'x'));
    kSquare.SaveXML(file);
    TiXmlDocument expected;
    expected.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    // The document takes ownership of the linked nodes and frees them, so nothing is deleted here.
    expected.LinkEndChild(kSquare.WriteXML());
    ASSERT_TRUE(expected.SaveFile(dir.File("reference.xml")));
    EXPECT_EQ(CTempDir::Read(file), CTempDir::Read(dir.File("reference.xml")));
}

TEST(Polygon, ColourByName)
{
    TiXmlDocument document;
    document.Parse("<colours><colour id=\"WallTint\" color=\"#336699\"/></colours>");
    CColourManager::GetInstance().Initialize(document.RootElement());
    CPolygon p;
    EXPECT_EQ(p.GetColour(), CColour(0.0f, 0.0f, 0.0f, 1.0f));
    p.SetColourByName("WallTint");
    EXPECT_EQ(p.GetColour(), CColourManager::GetInstance().GetColour("WallTint"));
    // Without this check the comparison above would also pass if the lookup had merely returned
    // the default black.
    EXPECT_NE(p.GetColour(), CColour(0.0f, 0.0f, 0.0f, 1.0f));
    // An unknown name resets the colour to opaque black instead of keeping the previous tint.
    p.SetColourByName("NoSuchColour");
    EXPECT_EQ(p.GetColour(), CColour(0.0f, 0.0f, 0.0f, 1.0f));
}

// Every walk over the points ends, and nothing turns into NaN, on outlines
// without points, with one point, or without area.
TEST(Polygon, DegenerateOutlinesAreSafe)
{
    const CPolygon outlines[] = {CPolygon(), MakePolygon({{3, 4}}), MakePolygon({{0, 0}, {10, 0}, {5, 0}}),
                                 MakePolygon({{2, 2}, {2, 2}, {2, 2}})};
    for (const CPolygon& outline : outlines)
    {
        const int n = outline.GetPointCount();
        EXPECT_EQ(outline.GetArea(), 0.0f) << n;
        EXPECT_FALSE(outline.IsPointInside(outline.GetCentre())) << n;
        EXPECT_FALSE(std::isnan(outline.GetPerimeter())) << n;
        // For an outline with points the merge must be empty; for the empty one the second half is
        // already true, so only the call's return is tested.
        EXPECT_TRUE(outline.Merge(kSquare).IsEmpty() || outline.IsEmpty()) << n;
        // The reverse case: only the empty outline demands an empty result here.
        EXPECT_TRUE(kSquare.Merge(outline).IsEmpty() || !outline.IsEmpty()) << n;

        CPolygon p = outline;
        p.Offset(1.0f);
        // These outlines have no height, and some no width either, so a plain scale to the target
        // size would divide by zero.
        p.FitToRect(0, 10, 0, 10);
        p.Rotate(1.0f);
        for (const vect2f& q : p.GetPoints())
            EXPECT_FALSE(q.GetIsNan() || q.GetIsInfinite()) << n;
        vect2f hit;
        const int edge = outline.IntersectSegment({-100, -100}, {100, 100}, hit, -1);
        EXPECT_FALSE(hit.GetIsNan()) << n;
        // An edge index must lie below the point count. For the empty outline the limit is raised
        // to 1; -1 for no hit passes in each case.
        EXPECT_LT(edge, std::max(n, 1)) << n;
    }
}
