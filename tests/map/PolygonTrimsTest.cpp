#include "PolygonTestSupport.h"
#include "TrimTestSupport.h"

#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/Polygon.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using trimtests::TrimAtlas;

namespace
{
// The pieces of a trim strip, each as its corners (lower start, upper start,
// lower end, upper end). Checks on the way that consecutive pieces are joined
// by repeated vertices only, so the strip draws nothing between them.
std::vector<std::array<PolyVertex, 4>> Pieces(const std::vector<PolyVertex>& strip)
{
    std::vector<std::array<PolyVertex, 4>> pieces;
    size_t i = 0;
    while (i + 4 <= strip.size())
    {
        if (!pieces.empty())
        {
            EXPECT_EQ(strip[i].position, pieces.back()[3].position) << "join at " << i;
            EXPECT_EQ(strip[i + 1].position, strip[i + 2].position) << "join at " << i;
            i += 2;
        }
        pieces.push_back({strip[i], strip[i + 1], strip[i + 2], strip[i + 3]});
        i += 4;
    }
    EXPECT_EQ(i, strip.size()) << "the strip ends inside a piece";
    return pieces;
}

rectf PieceBounds(const std::array<PolyVertex, 4>& piece)
{
    rectf r(piece[0].position.x, piece[0].position.x, piece[0].position.y, piece[0].position.y);
    for (const PolyVertex& v : piece)
    {
        r.minX = std::min(r.minX, v.position.x);
        r.maxX = std::max(r.maxX, v.position.x);
        r.minY = std::min(r.minY, v.position.y);
        r.maxY = std::max(r.maxY, v.position.y);
    }
    return r;
}

vect2f PieceCentre(const std::array<PolyVertex, 4>& piece)
{
    return (piece[0].position + piece[1].position + piece[2].position + piece[3].position) / 4.0f;
}

float TriangleArea(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c)
{
    const vect2f u = b.position - a.position;
    const vect2f v = c.position - a.position;
    return (u.x * v.y - u.y * v.x) / 2.0f;
}

CPolygon Reversed(CPolygon p)
{
    p.Reverse();
    return p;
}

// The side-10 square at the origin wound clockwise: a wall block.
const CPolygon kWall = Reversed(kSquare);
} // namespace

TEST(PolygonTrimsTest, FillTrianglesCoverTheSolidSide)
{
    // An L-shaped wall: a reflex corner at (5, 5) that no ear may cross.
    const CPolygon lWall = Reversed(MakePolygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}));
    // A floor outline with a pocket reaching in from the top: the pocket's
    // corners are the only ones the clipping takes.
    const CPolygon pocketFloor =
        MakePolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {15, 20}, {10, 30}, {0, 30}});

    struct Case
    {
        const char* name;
        CPolygon polygon;
        size_t triangles;
        float clippedArea; // area of the triangles that are not band
    };
    const Case cases[] = {
        {"clockwise square wall", kWall, 2, 100.0f},
        {"clockwise L-shaped wall", lWall, 4, 75.0f},
        {"counter-clockwise floor rectangle", kSquare, 8, 0.0f},
        {"floor with a pocket", pocketFloor, 1 + 2 * 6, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPolygon p = c.polygon;
        p.BuildFillTriangles();
        const auto& v = p.GetFillTriangles();
        ASSERT_EQ(v.size(), 3 * c.triangles);
        EXPECT_EQ(p.GetPoints(), c.polygon.GetPoints()) << "the outline itself stays";
        float clipped = 0.0f;
        for (size_t i = 0; i < v.size(); i += 3)
        {
            const float area = TriangleArea(v[i], v[i + 1], v[i + 2]);
            // Ears are clockwise; band triangles reach the band's far side.
            bool band = false;
            for (int k = 0; k < 3; ++k)
                band = band || !p.GetBounds().Contains(v[i + k].position);
            if (band)
                continue;
            EXPECT_LT(area, 0.0f) << "triangle " << i / 3;
            const vect2f centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
            // On a wall the ears lie inside; on a floor, in the pocket outside it.
            EXPECT_EQ(p.IsPointInside(centroid), p.IsClockwise()) << "triangle " << i / 3;
            clipped -= area;
        }
        EXPECT_NEAR(clipped, c.clippedArea, 1e-3f);
    }
}

TEST(PolygonTrimsTest, TheFloorBandReachesSixHundredUnitsOut)
{
    CPolygon floor = MakePolygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    floor.BuildFillTriangles();
    float farthest = 0.0f;
    for (const PolyVertex& v : floor.GetFillTriangles())
    {
        const vect2f p = v.position;
        EXPECT_FALSE(p.x > 0 && p.x < 100 && p.y > 0 && p.y < 50) << "the band lies outside the floor";
        const float dx = std::max({0.0f - p.x, p.x - 100.0f, 0.0f});
        const float dy = std::max({0.0f - p.y, p.y - 50.0f, 0.0f});
        farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
    }
    // The corners are pushed out along the diagonal vertex normal.
    EXPECT_NEAR(farthest, CPolygon::kFillBandWidth, 1.0f); // normals by the fast inverse root
}

TEST(PolygonTrimsTest, DegenerateOutlinesGetNoFill)
{
    for (const CPolygon& p : {CPolygon(), MakePolygon({{0, 0}}), MakePolygon({{0, 0}, {5, 5}})})
    {
        CPolygon copy = p;
        copy.GetFillTriangles().emplace_back();
        copy.BuildFillTriangles();
        EXPECT_TRUE(copy.GetFillTriangles().empty()) << copy.GetPointCount() << " points";
    }
}

TEST(PolygonTrimsTest, FillTextureRepeatsEveryTextureWidthInSpriteUnits)
{
    TrimAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    CPolygon wall = kWall;
    wall.Translate(40.0f, 20.0f);
    wall.SetTexture("RockTexture");
    wall.BuildFillTriangles();
    ASSERT_FALSE(wall.GetFillTriangles().empty());
    for (const PolyVertex& v : wall.GetFillTriangles())
    {
        EXPECT_FLOAT_EQ(v.texCoord.x, v.position.x * 15.0f / 256.0f);
        EXPECT_FLOAT_EQ(v.texCoord.y, v.position.y * 15.0f / 256.0f);
        EXPECT_EQ(v.alpha, 1.0f);
    }

    // The empty texture has no width to repeat over.
    CPolygon bare = kWall;
    bare.BuildFillTriangles();
    for (const PolyVertex& v : bare.GetFillTriangles())
        EXPECT_EQ(v.texCoord, vect2f(0.0f, 0.0f));
}

TEST(PolygonTrimsTest, EdgeTrimsCutEdgesIntoEqualSquaresOnTheChosenSide)
{
    TrimAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    // A clockwise 10 x 10 block whose first edge runs from (0, 0) to (10, 0):
    // left of it (outside the block) is up.
    const CPolygon block = MakePolygon({{0, 0}, {10, 0}, {10, -10}, {0, -10}});
    ASSERT_TRUE(block.IsClockwise());
    struct Case
    {
        float offset;
        float low, high; // the pieces' extent across the first edge
    };
    for (const Case& c : {Case{1.0f, 0.0f, 5.0f}, Case{0.5f, -2.5f, 2.5f}, Case{0.0f, -5.0f, 0.0f}})
    {
        SCOPED_TRACE(c.offset);
        CPolygon p = block;
        p.SetTrimGroup("Trims30");
        p.BuildEdgeTrims(c.offset, 7.0f);
        const auto pieces = Pieces(p.GetTrimStrip());
        ASSERT_EQ(pieces.size(), 8u) << "every edge of 10 in two pieces of 5";
        // Five across, five plus half a unit at each end along.
        const float starts[2] = {-0.5f, 4.5f};
        for (int j = 0; j < 2; ++j)
        {
            const rectf r = PieceBounds(pieces[j]);
            EXPECT_NEAR(r.minX, starts[j], 2e-3f); // the stretch is normalised the fast way
            EXPECT_NEAR(r.maxX, starts[j] + 6.0f, 2e-3f);
            EXPECT_NEAR(r.minY, c.low, 1e-4f);
            EXPECT_NEAR(r.maxY, c.high, 1e-4f);
        }
        EXPECT_LT(pieces[0][0].position.y, pieces[0][1].position.y);
        EXPECT_LT(pieces[0][0].position.x, pieces[0][2].position.x);
        for (const PolyVertex& v : p.GetTrimStrip())
            EXPECT_EQ(v.alpha, 1.0f);
    }

    // Texture corners: the sprite's (0, 1) at the lower start, (1, 0) at the
    // upper end.
    CPolygon p = block;
    p.SetTrimGroup("Trims30");
    p.BuildEdgeTrims(1.0f, 7.0f);
    const CSprite* sprite = p.GetTrimGroup()->GetMembers().front();
    const auto piece = Pieces(p.GetTrimStrip()).front();
    EXPECT_EQ(piece[0].texCoord, sprite->GetTexCoord(0, 1));
    EXPECT_EQ(piece[1].texCoord, sprite->GetTexCoord(0, 0));
    EXPECT_EQ(piece[2].texCoord, sprite->GetTexCoord(1, 1));
    EXPECT_EQ(piece[3].texCoord, sprite->GetTexCoord(1, 0));
}

TEST(PolygonTrimsTest, OverlappedTrimsSampleAboutEveryThreeUnits)
{
    // Perimeter 10: four samples 2.5 apart, 7 x 7 squares over the chords
    // between them, the last chord closing at point 0.
    CPolygon p = MakePolygon({{0, 0}, {2.5f, 0}, {2.5f, 2.5f}, {0, 2.5f}});
    p.BuildOverlappedTrims();
    const auto pieces = Pieces(p.GetTrimStrip());
    ASSERT_EQ(pieces.size(), 4u);
    const vect2f centres[4] = {{1.25f, 0}, {2.5f, 1.25f}, {1.25f, 2.5f}, {0, 1.25f}};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const vect2f c = PieceCentre(pieces[j]);
        // Directions are normalised by the fast inverse root: within 0.2%.
        EXPECT_NEAR(c.x, centres[j].x, 1e-2f);
        EXPECT_NEAR(c.y, centres[j].y, 1e-2f);
        EXPECT_NEAR((pieces[j][0].position - pieces[j][2].position).Length(), 7.0f, 2e-2f);
        EXPECT_NEAR((pieces[j][0].position - pieces[j][1].position).Length(), 7.0f, 2e-2f);
    }

    // A long edge: spacing perimeter / ceil(perimeter / 3).
    CPolygon strip = MakePolygon({{0, 0}, {20, 0}, {20, 1}, {0, 1}});
    strip.BuildOverlappedTrims();
    EXPECT_EQ(Pieces(strip.GetTrimStrip()).size(), 14u); // 42 / 3

    CLogCapture log;
    CPolygon point = MakePolygon({{3, 3}, {3, 3}, {3, 3}});
    point.BuildOverlappedTrims();
    EXPECT_TRUE(point.GetTrimStrip().empty());
    EXPECT_TRUE(log.Contains("has no length"));
}

TEST(PolygonTrimsTest, SparseTrimsSpaceSpriteSizedPiecesByTheirMeanSizeAndAGap)
{
    TrimAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    {
        SCOPED_TRACE("no padding: a 2 x 2 piece every 2 units");
        CPolygon p = kSquare;
        p.SetTrimGroup("Trims30");
        p.BuildSparseTrims();
        const auto pieces = Pieces(p.GetTrimStrip());
        ASSERT_EQ(pieces.size(), 20u);
        for (size_t j = 0; j < 5; ++j)
        {
            const vect2f c = PieceCentre(pieces[j]);
            EXPECT_NEAR(c.x, 1.0f + 2.0f * j, 2e-2f);
            EXPECT_NEAR(c.y, 0.0f, 1e-4f);
            const rectf r = PieceBounds(pieces[j]);
            EXPECT_NEAR(r.GetWidth(), 2.0f, 1e-2f);
            EXPECT_NEAR(r.maxY - r.minY, 2.0f, 1e-2f);
        }
    }
    {
        SCOPED_TRACE("gaps drawn from the simulation generator, one bell draw per piece");
        CConstantManager::GetInstance().SetString("SparseTrimMinPadding", "1");
        CConstantManager::GetInstance().SetString("SparseTrimMaxPadding", "3");
        CConstantManager::GetInstance().SetString("SparseTrimPaddingSpread", "2");
        CPolygon p = MakePolygon({{0, 0}, {100, 0}, {100, 1}, {0, 1}});
        p.SetTrimGroup("Trims30");
        CRandomGenerator::GetInstance().Seed(77);
        p.BuildSparseTrims();
        const auto pieces = Pieces(p.GetTrimStrip());
        ASSERT_GT(pieces.size(), 20u);

        CRandomGenerator expected;
        expected.Seed(77);
        // Samples along the first edge: the first at 2, then the mean size
        // (2) plus the gap drawn after each piece; every piece is centred on
        // the chord from the sample before.
        float before = 0.0f;
        float sample = 2.0f;
        for (size_t j = 0; j < pieces.size() && sample <= 100.0f; ++j)
        {
            EXPECT_NEAR(PieceCentre(pieces[j]).x, (before + sample) / 2.0f, 0.2f) << "piece " << j;
            before = sample;
            sample += 2.0f + expected.GetRangeBell(2, 1.0f, 3.0f);
        }
    }
    {
        SCOPED_TRACE("steps that do not advance end the strip with a log line");
        CLogCapture log;
        CPolygon flat = kSquare;
        flat.SetTrimGroup("Flat");
        flat.BuildSparseTrims();
        EXPECT_TRUE(flat.GetTrimStrip().empty());

        CConstantManager::GetInstance().SetString("SparseTrimMinPadding", "-2");
        CConstantManager::GetInstance().SetString("SparseTrimMaxPadding", "-2");
        CConstantManager::GetInstance().SetString("SparseTrimPaddingSpread", "1");
        CPolygon cancelled = kSquare;
        cancelled.SetTrimGroup("Trims30");
        cancelled.BuildSparseTrims();
        EXPECT_EQ(Pieces(cancelled.GetTrimStrip()).size(), 1u);
        EXPECT_TRUE(log.Contains("does not advance"));
    }
    {
        SCOPED_TRACE("an empty trim group gets no edge or sparse trims");
        CPolygon p = kSquare;
        p.GetTrimStrip().emplace_back();
        p.BuildSparseTrims();
        EXPECT_TRUE(p.GetTrimStrip().empty());
        p.BuildEdgeTrims(1.0f, 7.0f);
        EXPECT_TRUE(p.GetTrimStrip().empty());
    }
}

TEST(PolygonTrimsTest, MaskBandRoundsConvexCornersAndMitresReflexOnes)
{
    {
        SCOPED_TRACE("square mask: four arcs of five points");
        CPolygon mask = Reversed(MakePolygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        mask.BuildMaskBand();
        const auto& v = mask.GetTrimStrip();
        ASSERT_EQ(v.size(), 4u * 5u * 2u + 2u);
        for (size_t i = 0; i < v.size(); i += 2)
        {
            EXPECT_EQ(v[i].alpha, 1.0f);
            EXPECT_EQ(v[i].texCoord.y, 1.0f);
            EXPECT_EQ(v[i + 1].alpha, 0.0f);
            EXPECT_EQ(v[i + 1].texCoord.y, 0.0f);
            EXPECT_NEAR((v[i + 1].position - v[i].position).Length(), 25.0f, 0.05f);
            EXPECT_FALSE(mask.IsPointInside(v[i + 1].position)) << "the band lies outside";
            if (i > 0)
            {
                EXPECT_GE(v[i].texCoord.x, v[i - 2].texCoord.x) << "u runs along the outline";
            }
        }
        // The first arc turns from the in-edge normal to the out-edge normal.
        const vect2f p0 = mask.GetPoint(0);
        EXPECT_NEAR((v[1].position - (p0 + mask.GetInEdgeNormal(0) * 25.0f)).Length(), 0.0f, 0.05f);
        EXPECT_NEAR((v[9].position - (p0 + mask.GetEdgeNormal(0) * 25.0f)).Length(), 0.0f, 0.05f);
        // Around the whole outline: 400 of edges plus four quarter arcs of 25.
        EXPECT_NEAR(v.back().texCoord.x * 25.0f, 400.0f + 2.0f * PI * 25.0f, 0.05f);
    }
    {
        SCOPED_TRACE("L-shaped mask: three inner points share the mitre of the reflex corner");
        CPolygon mask = Reversed(MakePolygon({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}));
        mask.BuildMaskBand();
        const auto& v = mask.GetTrimStrip();
        const vect2f reflex(50, 50);
        const vect2f mitre = reflex + vect2f(25, 25);
        int shared = 0;
        for (size_t i = 0; i < v.size(); i += 2)
        {
            if ((v[i + 1].position - mitre).Length() < 0.1f)
            {
                ++shared;
                EXPECT_LE((v[i].position - reflex).Length(), 25.0f + 0.1f);
            }
        }
        EXPECT_EQ(shared, 3);
        EXPECT_EQ(v.size(), 5u * 5u * 2u + 3u * 2u + 2u);
    }
    {
        SCOPED_TRACE("masks without corners get no band");
        CLogCapture log;
        for (const CPolygon& p : {CPolygon(), MakePolygon({{0, 0}, {5, 5}})})
        {
            CPolygon mask = p;
            mask.BuildMaskBand();
            EXPECT_TRUE(mask.GetTrimStrip().empty());
        }
        EXPECT_TRUE(log.Contains("gets no band"));
    }
}

class PolygonTrimsDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameShaders());
    }
};

// The strip draws every piece whole and nothing between pieces: the gaps of
// sparse trims stay empty.
TEST_F(PolygonTrimsDrawTest, PiecesDrawWholeAndGapsStayClear)
{
    TrimAtlas atlas;
    ASSERT_TRUE(atlas.Loaded());
    CConstantManager::GetInstance().SetString("BaseSpriteScale", "0.5"); // 30 px: 15 units
    CConstantManager::GetInstance().SetString("SparseTrimMinPadding", "10");
    CConstantManager::GetInstance().SetString("SparseTrimMaxPadding", "10");
    CPolygon p = MakePolygon({{10, 60}, {118, 60}, {118, 61}, {10, 61}});
    p.SetTrimGroup("Trims30");
    p.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    p.BuildSparseTrims();
    ASSERT_GE(Pieces(p.GetTrimStrip()).size(), 3u);
    // Only the first three pieces, all on the bottom edge (one of 4 vertices,
    // two of 6 with their joins).
    p.GetTrimStrip().resize(16);

    m_gl.ResetState();
    p.DrawTrimStrip();
    // Samples every 25 units from x = 10 + 15; each 15 x 15 piece is centred
    // on the chord from the sample before: x 10..25, 30..45, 55..70.
    const int starts[3] = {10, 30, 55};
    const int gaps[3][2] = {{25, 30}, {45, 55}, {70, 128}};
    for (int j = 0; j < 3; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(m_gl.CountLit(starts[j] + 1, 54, starts[j] + 14, 67, 1), 13 * 13) << "the whole square";
        EXPECT_EQ(m_gl.CountLit(gaps[j][0] + 1, 50, gaps[j][1] - 1, 70, 1), 0) << "the gap after it";
    }
}
