/*
 * Checks how CUIPolygon turns an outline into fill triangles and a soft edge strip, how it reacts
 * to the mouse and what it finally draws. SetPoints has to come first; Triangulate and BuildEdge
 * then derive their vertex lists from the points, and Draw uses those lists. The geometry tests
 * call these steps by hand on polygons kept on the stack, while the mouse tests hand a polygon to
 * a root and read the reported events from a recording proxy. Loading a screen file does the
 * building itself, and the last test reads back pixels from a GL context.
 */
#include "ui/UIPolygon.h"

#include "engine/ConstantManager.h"
#include "map/MapTriangle.h"
#include "render/ShaderManager.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// An L of six points (y up), counter-clockwise as drawn: the notch is the
// square x 10..20, y 10..20.
const std::vector<vect2f> kL = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};

// Half the absolute cross product of two sides, so the winding of the triangle does not matter.
// For (0,0), (20,0), (20,10) it is |20 x 10 - 20 x 0| / 2 = 100. The triangle starts at index i,
// so i + 2 must be inside the list.
float TriangleArea(const std::vector<CUIPolygon::Vertex>& v, size_t i)
{
    return std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                     (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) *
           0.5f;
}

bool AnyTriangleHolds(const std::vector<CUIPolygon::Vertex>& v, const vect2f& p)
{
    // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number for an
    // empty list.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
    {
        if (MapTriangle::ContainsPoint({v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, {v[i + 2].x, v[i + 2].y},
                                       p))
        {
            return true;
        }
    }
    return false;
}

class UIPolygonTest : public ::testing::Test
{
protected:
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
};

// A simple outline of n points is cut into n - 2 triangles: 2 for a square, 4 for the L, 10 for
// the comb's 12 points. The number, the summed area and a point outside are checked together,
// since triangles that overlap in one place and leave a gap in another could still add up to the
// right area.
TEST_F(UIPolygonTest, OutlinesAreCutIntoTrianglesThatCoverExactlyTheShape)
{
    const struct
    {
        const char* name;
        std::vector<vect2f> points;
        size_t triangles;
        vect2f outside;
    } cases[] = {
        {"square drawn counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, {15, 5}},
        {"square drawn clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2, {15, 5}},
        {"L", kL, 4, {15, 15}},
        {"comb",
         {{0, 0},
          {50, 0},
          {50, 30},
          {40, 30},
          {40, 10},
          {30, 10},
          {30, 30},
          {20, 30},
          {20, 10},
          {10, 10},
          {10, 30},
          {0, 30}},
         10,
         {15, 20}},
    };
    for (const auto& c : cases)
    {
        CUIPolygon polygon(&m_root);
        polygon.SetPoints(c.points);
        // Both squares must pass although their points run in opposite directions: SetPoints
        // brings an outline to one winding, which the cutting can then rely on.
        EXPECT_TRUE(polygon.IsClockwise()) << c.name;
        polygon.Triangulate();
        const std::vector<CUIPolygon::Vertex>& fill = polygon.GetFillVertices();
        // A fatal check, because the loop below reads three vertices at a time.
        ASSERT_EQ(c.triangles * 3, fill.size()) << c.name;
        float area = 0.0f;
        for (size_t i = 0; i < fill.size(); i += 3)
        {
            area += TriangleArea(fill, i);
            EXPECT_EQ(1.0f, fill[i].alpha) << c.name;
        }
        // For the L both sides are 20 x 20 - 10 x 10 = 300.
        EXPECT_FLOAT_EQ(polygon.GetArea(), area) << c.name << ": the triangles overlap or leave gaps";
        EXPECT_FALSE(AnyTriangleHolds(fill, c.outside)) << c.name << ": a triangle covers the notch";
    }
}

// These outlines have no proper cut, so no exact number is expected. The test asks that the
// cutting ends, yields whole triangles and stays within the n - 2 limit of a simple outline.
TEST_F(UIPolygonTest, SelfCrossingAndDegenerateOutlinesStopCutting)
{
    const struct
    {
        const char* name;
        std::vector<vect2f> points;
    } cases[] = {
        {"figure eight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
        {"star drawn in one stroke", {{0, 0}, {20, 10}, {-5, 10}, {15, 0}, {8, 18}}},
        {"all on one line", {{0, 0}, {5, 0}, {10, 0}, {20, 0}}},
        {"two points", {{0, 0}, {5, 5}}},
        {"nothing", {}},
    };
    for (const auto& c : cases)
    {
        CUIPolygon polygon(&m_root);
        polygon.SetPoints(c.points);
        polygon.Triangulate();
        const size_t n = c.points.size();
        EXPECT_EQ(0u, polygon.GetFillVertices().size() % 3) << c.name;
        // With n unsigned, n - 2 would wrap for the empty outline, hence the check for n >= 3. The
        // figure eight may give at most (4 - 2) x 3 = 6 vertices.
        EXPECT_LE(polygon.GetFillVertices().size(), n >= 3 ? (n - 2) * 3 : 0) << c.name;
        polygon.BuildEdge();
        for (const CUIPolygon::Vertex& v : polygon.GetEdgeVertices())
        {
            // Edges of no length or that double back can turn a division into infinity or NaN,
            // which would spoil the strip.
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << c.name;
        }
    }
}

TEST_F(UIPolygonTest, TheSoftEdgeRunsOutsideTheOutlineAndClosesItsStrip)
{
    CUIPolygon polygon(&m_root);
    // A repeated corner has no edge direction of its own.
    polygon.SetPoints({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}});
    polygon.BuildEdge();
    const std::vector<CUIPolygon::Vertex>& edge = polygon.GetEdgeVertices();
    // Two vertices for each of the five points, the repeated one included, and the first pair once
    // more to close the strip: 5 x 2 + 2 = 12.
    ASSERT_EQ(12u, edge.size());
    // Even places hold the opaque vertex on the outline and odd places its transparent partner
    // outside. The loop stops before the closing pair, which only repeats the first.
    for (size_t i = 0; i < 10; i += 2)
    {
        EXPECT_EQ(1.0f, edge[i].alpha);
        EXPECT_EQ(0.0f, edge[i + 1].alpha);
        ASSERT_TRUE(std::isfinite(edge[i + 1].x) && std::isfinite(edge[i + 1].y)) << "vertex " << i + 1;
        EXPECT_FALSE(polygon.Contains({edge[i + 1].x, edge[i + 1].y})) << "outer vertex " << i + 1;
    }
    // A square corner's mitre reaches 1.5 along both edges' normals.
    const CUIPolygon::Vertex& corner = edge[0];
    const CUIPolygon::Vertex& outer = edge[1];
    // The absolute value keeps the check independent of which way the corner points. The outer
    // vertex lies 1.5 x sqrt(2), about 2.12, from the corner, so the band is a full 1.5 wide along
    // both sides.
    EXPECT_NEAR(1.5f, std::fabs(outer.x - corner.x), 1e-5f);
    EXPECT_NEAR(1.5f, std::fabs(outer.y - corner.y), 1e-5f);
    EXPECT_EQ(edge[0].x, edge[10].x);
    EXPECT_EQ(edge[1].y, edge[11].y);
}

TEST_F(UIPolygonTest, PointerReactsOnlyInsideTheOutline)
{
    auto* polygon = new CUIPolygon(&m_root);
    m_root.AddChild(polygon, "l");
    polygon->SetPoints(kL);
    polygon->SetOffset(vect2f(100.0f, 100.0f));
    polygon->SetEventHandler(UIE_ONMOUSEOVER, "over");
    polygon->SetEventHandler(UIE_ONMOUSEOUT, "out");
    polygon->SetEventHandler(UIE_ONCLICK, "click");

    const rectf bounds = polygon->GetBounds();
    EXPECT_FLOAT_EQ(100.0f, bounds.minX);
    EXPECT_FLOAT_EQ(120.0f, bounds.maxY);
    EXPECT_FALSE(polygon->Contains({115.0f, 115.0f})) << "the notch, inside the bounding box";
    // With the offset taken off this is (15, 15), in the notch. Neither the move nor the left
    // press is taken, and the event list at the end shows that they reported nothing.
    EXPECT_FALSE(polygon->OnMouseMove({115.0f, 115.0f}));
    EXPECT_FALSE(polygon->OnMouseButton(0, {115.0f, 115.0f}, true));
    EXPECT_TRUE(polygon->OnMouseMove({105.0f, 115.0f}));
    // Still inside, so the move is taken but no second "over" is reported; the next move leaves
    // the shape and gives the single "out".
    EXPECT_TRUE(polygon->OnMouseMove({115.0f, 105.0f}));
    EXPECT_FALSE(polygon->OnMouseMove({125.0f, 105.0f}));
    EXPECT_TRUE(polygon->OnMouseButton(1, {105.0f, 105.0f}, true)) << "a right press inside is taken";
    EXPECT_EQ((std::vector<std::string>{"over", "out"}), m_owner.Texts()) << "and reports nothing";
}

// The time between presses is what Update has been given, not the real clock, so each gap is
// exact. Within the 300 ms window the second press reports "activate" in place of a click, but
// only if a handler for it is set; otherwise it is one more click.
TEST_F(UIPolygonTest, ASecondLeftPressWithinTheWindowActivates)
{
    CConstantManager::GetInstance().SetString("DblClickTimeout", "300");
    struct Case
    {
        const char* name;
        bool hasActivate;
        int gapMs;
        vect2f secondPoint;
        std::vector<std::string> events;
        bool secondTaken;
    };
    const vect2f inside(5.0f, 5.0f);
    const Case cases[] = {
        {"200 ms apart", true, 200, inside, {"click", "activate"}, true},
        {"400 ms apart", true, 400, inside, {"click", "click"}, true},
        {"no activate handler", false, 200, inside, {"click", "click"}, true},
        {"second press outside", true, 200, vect2f(50.0f, 50.0f), {"click"}, false},
    };
    for (const Case& c : cases)
    {
        // Each case has its own proxy and root, so neither events nor a pending first press carry
        // over. The proxy is declared first because the root keeps using it.
        uitest::CRecordingProxy owner;
        CUIParent root(&owner);
        auto* polygon = new CUIPolygon(&root);
        root.AddChild(polygon, "p");
        polygon->SetPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        polygon->SetEventHandler(UIE_ONCLICK, "click");
        if (c.hasActivate)
        {
            polygon->SetEventHandler(UIE_ONACTIVATE, "activate");
        }
        EXPECT_TRUE(polygon->OnMouseButton(0, inside, true)) << c.name;
        EXPECT_TRUE(polygon->OnMouseButton(0, inside, false)) << c.name << ": a release inside is taken";
        // Moves the polygon's time on between the presses: 200 ms falls inside the window, 400 ms
        // outside it.
        polygon->Update(c.gapMs);
        EXPECT_EQ(c.secondTaken, polygon->OnMouseButton(0, c.secondPoint, true)) << c.name;
        EXPECT_EQ(c.events, owner.Texts()) << c.name;
    }
    // The window closed by a press outside: the next press inside is a click again.
    CConstantManager::GetInstance().SetString("DblClickTimeout", "");
}

TEST_F(UIPolygonTest, APathFromAScreenFileBecomesAClockwiseShapeWhereTheDrawingPutsIt)
{
    // Inkscape's relative commands inside a mirrored, moved group: a 40 x 20
    // rectangle drawn at (10, 10), flipped left to right about x = 100.
    const char* screen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<svg width=\"200\" height=\"100\" xmlns=\"http://www.w3.org/2000/svg\" "
                         "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">\n"
                         "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\">\n"
                         "    <g transform=\"matrix(-1,0,0,1,200,0)\">\n"
                         "      <path inkscape:label=\"shape\" style=\"fill:#00ff00;fill-opacity:0.5\" "
                         "d=\"m 10,10 l 40,0 0,20 -40,0 z\" onclick=\"picked\" />\n"
                         "    </g>\n"
                         "  </g>\n</svg>\n";
    CTempDir dir;
    dir.Write("poly.svg", screen);
    // The alias has to exist while the file is loaded, because the path below is given through it.
    CAliasScope alias("UIPOLY", dir.Path());
    m_root.LoadSVGUnscaled("UIPOLY:poly.svg");

    CUIPolygon* polygon = m_root.GetChild("shape")->ToCUIPolygon();
    ASSERT_NE(nullptr, polygon);
    EXPECT_TRUE(polygon->IsClockwise()) << "the mirror turned the outline";
    // x 10..50 mirrored to 150..190; y 10..30 from the top of 100 is 70..90.
    const rectf bounds = polygon->GetBounds();
    // The matrix maps x to 200 - x, so 10 becomes 190 and 50 becomes 150. The file's y runs
    // downwards and the screen's upwards: 100 - 30 = 70 and 100 - 10 = 90.
    EXPECT_FLOAT_EQ(150.0f, bounds.minX);
    EXPECT_FLOAT_EQ(190.0f, bounds.maxX);
    EXPECT_FLOAT_EQ(70.0f, bounds.minY);
    EXPECT_FLOAT_EQ(90.0f, bounds.maxY);
    // The test never calls Triangulate or BuildEdge, so loading must have done both: two triangles
    // make 6 vertices, and four corners make 4 x 2 + 2 = 10 in the strip.
    EXPECT_EQ(6u, polygon->GetFillVertices().size());
    EXPECT_EQ(10u, polygon->GetEdgeVertices().size());
    // The colour is stored multiplied by its opacity: full green 1.0 x 0.5 = 0.5, with alpha 0.5
    // beside it.
    EXPECT_FLOAT_EQ(0.5f, polygon->GetColour().g);
    EXPECT_FLOAT_EQ(0.5f, polygon->GetColour().a);
    m_root.DispatchMouseButton(0, vect2f(170.0f, 80.0f), true);
    EXPECT_EQ(std::vector<std::string>{"picked"}, m_owner.Texts());
}

class UIPolygonGLTest : public CGLTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the shaders need its GL context. Checking the program
        // here makes a shader that fails to build show up in set-up and not as a wrong pixel
        // later.
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(CShaderManager::GetInstance().GetProgram("Poly_Col")->IsValid());
    }
    CUIParent m_root{nullptr};
};

TEST_F(UIPolygonGLTest, FillsTheShapeWithASoftEdgeAndLeavesTheNotchEmpty)
{
    CUIPolygon polygon(&m_root);
    std::vector<vect2f> big;
    for (const vect2f& p : kL)
    {
        // Four times the size leaves areas wide enough to sample well away from the soft edge.
        big.push_back(p * 4.0f);
    }
    polygon.SetPoints(big);
    polygon.SetOffset(vect2f(20.0f, 20.0f));
    // Both lists are built by hand after the points are set, since this polygon does not come from
    // a screen file.
    polygon.Triangulate();
    polygon.BuildEdge();
    polygon.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
    m_gl.ResetState();
    polygon.Draw();
    // KRELVANE_UI_POLYGON_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_POLYGON_SCREENSHOT");

    // The L spans x 20..100, y 20..100 with the notch x 60..100, y 60..100.
    EXPECT_EQ(255, m_gl.ReadPixel(30, 90).g);
    EXPECT_EQ(255, m_gl.ReadPixel(90, 30).g);
    EXPECT_EQ(255, m_gl.ReadPixel(50, 50).g);
    EXPECT_EQ(0, m_gl.ReadPixel(80, 80).g) << "the notch";
    EXPECT_EQ(0, m_gl.ReadPixel(10, 50).g);
    // The edge fades out within 1.5 pixels of the outline.
    const int fringe = m_gl.ReadPixel(19, 50).g;
    // The outline is at x 20. The middle of pixel 19 is 0.5 outside it, within the 1.5 wide fade,
    // so it is partly covered; the middle of pixel 17 is 2.5 outside and stays black. A range is
    // tested because the exact shade depends on rasterising and rounding.
    EXPECT_GT(fringe, 0);
    EXPECT_LT(fringe, 255);
    EXPECT_EQ(0, m_gl.ReadPixel(17, 50).g);
    EXPECT_EQ(0, m_gl.ReadPixel(50, 50).r);
}
} // namespace
