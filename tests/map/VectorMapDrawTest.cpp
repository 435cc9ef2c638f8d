#include "DebugDrawSupport.h"
#include "MapFixtures.h"

#include "map/VectorMap.h"
#include "render/ShaderManager.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using mapfixtures::MakeBox;

namespace
{
// Each outline gets a fill over its bounds and a trim band 3 units deep along
// its bottom edge, in a colour of its own, so every pixel tells who drew it.
void Dress(CPolygon& polygon, const CColour& colour)
{
    const rectf b = polygon.GetBounds();
    polygon.SetColour(colour);
    polygon.GetFillTriangles().clear();
    polygon.GetTrimStrip().clear();
    auto vertex = [](float x, float y) { return PolyVertex({x, y}, {0, 0}); };
    polygon.AddQuad(vertex(b.minX, b.minY), vertex(b.maxX, b.minY), vertex(b.maxX, b.maxY),
                    vertex(b.minX, b.maxY));
    for (const PolyVertex& v : {vertex(b.minX, b.minY - 3), vertex(b.minX, b.minY),
                                vertex(b.maxX, b.minY - 3), vertex(b.maxX, b.minY)})
        polygon.GetTrimStrip().push_back(v);
}

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kAlpha = 3;
} // namespace

// A 60 x 60 floor with a solid 10 x 10 block, an open 10 x 10 patch and a
// 20 x 10 mask, drawn one pixel per unit with the floor's corner at (4, 4).
class VectorMapDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameShaders());

        CPolygon open = MakeBox(40, 40, 50, 50);
        open.SetFlag(PF_SOLID, false);
        ASSERT_TRUE(m_map.ImportPolygons({MakeBox(0, 0, 60, 60), MakeBox(10, 10, 20, 20), open},
                                         {MakeBox(25, 25, 45, 35)}));
        ASSERT_EQ(m_map.GetPolygons().size(), 3u);
        ASSERT_EQ(m_map.GetMasks().size(), 1u);
        Dress(*m_map.GetPolygons()[0], CColour(1.0f, 0.0f, 0.0f, 1.0f));
        Dress(*m_map.GetPolygons()[1], CColour(0.0f, 1.0f, 0.0f, 1.0f));
        Dress(*m_map.GetPolygons()[2], CColour(0.0f, 0.0f, 1.0f, 1.0f));
        Dress(*m_map.GetMasks()[0], CColour(1.0f, 1.0f, 0.0f, 1.0f));
        m_origin = {m_map.GetPolygons()[0]->GetBounds().minX, m_map.GetPolygons()[0]->GetBounds().minY};
    }

    // Pixels lit in one channel, over the whole surface.
    int Lit(int channel) { return m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), channel); }
    // Clears and places the map; `scale` pixels per unit.
    void Begin(float scale = 1.0f, float r = 0.0f, float g = 0.0f, float b = 0.0f, float a = 0.0f)
    {
        m_gl.ResetState(r, g, b, a);
        glScalef(scale, scale, 1.0f);
        glTranslatef(4.0f / scale - m_origin.x, 4.0f / scale - m_origin.y, 0.0f);
    }
    // A pixel at a point of the floor's own frame (0..60), one pixel per unit.
    CGLTestContext::Pixel At(int x, int y) { return m_gl.ReadPixel(4 + x, 4 + y); }

    CVectorMap m_map;
    vect2f m_origin;
};

TEST_F(VectorMapDrawTest, EachPassDrawsItsOwnPolygonsInListOrder)
{
    {
        SCOPED_TRACE("fills of every outline, later ones over earlier");
        Begin();
        m_map.DrawPolygons();
        EXPECT_EQ(Lit(kRed), 60 * 60 - 100 - 100);
        EXPECT_EQ(Lit(kGreen), 100);
        EXPECT_EQ(Lit(kBlue), 100);
        EXPECT_EQ(Lit(kAlpha), 60 * 60); // nothing outside the floor, no trims
        EXPECT_EQ(At(15, 15).g, 255);
        EXPECT_EQ(At(45, 45).b, 255);
        EXPECT_EQ(At(30, 30).r, 255); // the mask is not a map outline
    }
    {
        SCOPED_TRACE("fill and trims of the open outline only");
        Begin();
        m_map.DrawOpenPolygons();
        EXPECT_EQ(Lit(kBlue), 10 * 10 + 10 * 3);
        EXPECT_EQ(Lit(kAlpha), 10 * 10 + 10 * 3);
        EXPECT_EQ(At(45, 38).b, 255); // its trim band below it
    }
    {
        SCOPED_TRACE("trims of every outline, no fills");
        Begin();
        m_map.DrawPolygonEdges();
        EXPECT_EQ(Lit(kRed), 60 * 3);
        EXPECT_EQ(Lit(kGreen), 10 * 3);
        EXPECT_EQ(Lit(kBlue), 10 * 3);
        EXPECT_EQ(Lit(kAlpha), 60 * 3 + 10 * 3 + 10 * 3);
        EXPECT_EQ(At(15, 8).g, 255);
        EXPECT_EQ(At(15, 15).a, 0);
    }
    {
        SCOPED_TRACE("masks: fill and trims, no map outline");
        Begin();
        m_map.DrawMasks();
        EXPECT_EQ(Lit(kRed), 20 * 10 + 20 * 3);
        EXPECT_EQ(Lit(kGreen), 20 * 10 + 20 * 3);
        EXPECT_EQ(Lit(kBlue), 0);
        EXPECT_EQ(Lit(kAlpha), 20 * 10 + 20 * 3);
        EXPECT_EQ(At(35, 23).r, 255);
    }
}

TEST_F(VectorMapDrawTest, DebugOutlinesTellSolidFromOpenAndWinding)
{
    {
        SCOPED_TRACE("outlines: solid thin, open thick");
        Begin();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture); // must not tint the lines
        m_map.DrawPolygonOutlines();
        glDeleteTextures(1, &texture);
        const CGLTestContext::Pixel solidEdge = At(15, 10);
        EXPECT_EQ(solidEdge.g, 255);
        EXPECT_NEAR(solidEdge.b, 128, 1);
        EXPECT_EQ(At(15, 13).a, 0); // a 2-wide line stays near its edge
        const CGLTestContext::Pixel openEdge = At(45, 40);
        EXPECT_NEAR(openEdge.g, 179, 1);
        EXPECT_NEAR(openEdge.b, 77, 1);
        EXPECT_NEAR(At(45, 42).g, 179, 1); // a 6-wide line reaches further in
        EXPECT_EQ(At(30, 50).a, 0);        // open floor stays clear
        EXPECT_EQ(Lit(kRed), 0);
    }
    {
        SCOPED_TRACE("solid outlines tinted by winding, open ones not outlined");
        Begin();
        m_map.DrawPolygonsDebug();
        const CGLTestContext::Pixel floorEdge = At(30, 0);  // counter-clockwise
        const CGLTestContext::Pixel blockEdge = At(15, 10); // clockwise
        EXPECT_NEAR(floorEdge.r, 230, 1);
        EXPECT_EQ(floorEdge.b, 255);
        EXPECT_NEAR(blockEdge.r, 153, 1);
        EXPECT_EQ(blockEdge.b, 255);
        // Open outlines are filled first, then the solid fills over them, and
        // get no outline: only the floor's fill shows on the open patch's edge.
        const CGLTestContext::Pixel openEdge = At(45, 40);
        EXPECT_EQ(openEdge.r, 255);
        EXPECT_EQ(openEdge.g, 0);
        EXPECT_EQ(openEdge.b, 0);
    }
}

TEST_F(VectorMapDrawTest, WallCornerDebugShowsRecordsNormalsAndWireframes)
{
    {
        SCOPED_TRACE("without records: fill wireframes in black");
        Begin(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        m_map.DrawWallCornerDebug();
        EXPECT_EQ(At(30, 30).r, 0); // the floor fill's diagonal
        EXPECT_EQ(At(10, 40).r, 255);
    }
    {
        SCOPED_TRACE("a record, its link and its two normals");
        auto& corners = m_map.GetWallCorners();
        corners.push_back(std::make_unique<WallCornerRecord>());
        corners.push_back(std::make_unique<WallCornerRecord>());
        WallCornerRecord& a = *corners[0];
        WallCornerRecord& b = *corners[1];
        a.moved = m_origin + vect2f(2.55f, 2.55f);
        a.inNormal = {1, 0};
        a.outNormal = {0, -1};
        a.linked.push_back(&b);
        b.moved = m_origin + vect2f(2.55f, 7.55f);
        // Ten pixels per unit: the record's moved point lands on the centre of
        // pixel (29, 29), its link runs up to (29, 79), its normals are 10
        // pixels long.
        Begin(10.0f);
        m_map.DrawWallCornerDebug();
        const CGLTestContext::Pixel link = m_gl.ReadPixel(29, 55);
        EXPECT_NEAR(link.r, 128, 2);
        EXPECT_EQ(link.g, 0);
        EXPECT_EQ(link.b, 0);
        const CGLTestContext::Pixel in = m_gl.ReadPixel(35, 29);
        EXPECT_NEAR(in.r, 128, 2);
        EXPECT_NEAR(in.g, 128, 2);
        EXPECT_EQ(in.b, 0);
        const CGLTestContext::Pixel out = m_gl.ReadPixel(29, 23);
        EXPECT_NEAR(out.r, 128, 2);
        EXPECT_EQ(out.g, 0);
        EXPECT_NEAR(out.b, 128, 2);
        EXPECT_EQ(m_gl.ReadPixel(23, 29).a, 0); // nothing along -x
        corners.clear();
    }
    {
        SCOPED_TRACE("a tick from a wall's midpoint along its normal");
        // The block's first wall, its midpoint on the centre of pixel (64, 64)
        // at ten pixels per unit: the tick is 4 pixels long.
        const Segment& wall = *m_map.GetWallSegments()[4];
        const vect2f mid = (wall.GetStart() + wall.GetEnd()) * 0.5f;
        const vect2f n = wall.GetNormal();
        m_gl.ResetState();
        glScalef(10.0f, 10.0f, 1.0f);
        glTranslatef(6.45f - mid.x, 6.45f - mid.y, 0.0f);
        m_map.DrawWallCornerDebug();
        const int dx = static_cast<int>(std::lround(n.x * 2.0f));
        const int dy = static_cast<int>(std::lround(n.y * 2.0f));
        ASSERT_EQ(std::abs(dx) + std::abs(dy), 2); // the block's walls are axis-aligned
        EXPECT_NEAR(m_gl.ReadPixel(64 + dx, 64 + dy).r, 51, 2);
        EXPECT_EQ(m_gl.ReadPixel(64 - dx, 64 - dy).a, 0);
    }
}

TEST_F(VectorMapDrawTest, TriangulationLinesCoverTheFloorButNotTheSolidBlock)
{
    {
        SCOPED_TRACE("no triangulation: nothing drawn");
        m_gl.ResetState();
        CVectorMap().DrawTriangulation();
        EXPECT_EQ(Lit(kAlpha), 0);
    }
    Begin();
    const GLuint texture = mapfixtures::BindTransparentTexture();
    m_map.DrawTriangulation();
    glDeleteTextures(1, &texture);

    ASSERT_NE(m_map.GetTriangulation(), nullptr);
    const int lit = Lit(kAlpha);
    EXPECT_GT(lit, 4 * 60);
    // Every line in the one white-blue (0.9, 0.9, 1, 1).
    EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), kRed, 228), lit);
    EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), kRed, 230), 0);
    EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), kBlue, 254), lit);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY));
    EXPECT_NEAR(minX, 4, 1);
    EXPECT_NEAR(minY, 4, 1);
    EXPECT_NEAR(maxX, 64, 1);
    EXPECT_NEAR(maxY, 64, 1);
    // The solid block is a hole of the floor: no edge crosses its inside.
    EXPECT_EQ(m_gl.CountLit(4 + 12, 4 + 12, 4 + 18, 4 + 18), 0);
    m_gl.SaveScreenshotIfAsked("KRELVANE_TRIANGULATION_PPM");
}
