#include "ui/UIBitmap.h"
#include "ui/UIMissionMarker.h"
#include "ui/UIButton.h"
#include "ui/UIGroup.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/UISvgLeaf.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetFactory.h"

#include "engine/Preferences.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using uitest::CRecordingProxy;

namespace
{
// The head Inkscape 1.x writes, for a drawing of the given size.
std::string SvgHead(int width, int height)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<svg width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) +
           "\" version=\"1.1\" id=\"svg1\"\n"
           "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
           "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
           "   xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\">\n"
           "  <sodipodi:namedview id=\"namedview1\" pagecolor=\"#ffffff\" inkscape:document-units=\"px\" />\n"
           "  <defs id=\"defs1\" />\n";
}

// A layer holding the given elements.
std::string Layer(const std::string& label, const std::string& body, const std::string& extra = "")
{
    return "  <g inkscape:label=\"" + label + "\" inkscape:groupmode=\"layer\" id=\"layer-" + label + "\"" +
           extra + ">\n" + body + "  </g>\n";
}

std::string Rect(const std::string& label, float x, float y, float w, float h, const std::string& desc = "",
                 const std::string& style = "fill:#ff0000;stroke:none")
{
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"", x, y, w, h);
    std::string text = "    <rect style=\"" + style + "\" id=\"rect-" + label + "\" " + numbers +
                       " inkscape:label=\"" + label + "\">";
    if (!desc.empty())
    {
        text += "<desc id=\"desc-" + label + "\">" + desc + "</desc>";
    }
    return text + "</rect>\n";
}

class UIScreenLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedWidth = Preferences::GetInstance().GetWidth();
        m_savedHeight = Preferences::GetInstance().GetHeight();
        SetWindow(1920, 1080);
    }
    void TearDown() override
    {
        Preferences::GetInstance().SetWidth(m_savedWidth);
        Preferences::GetInstance().SetHeight(m_savedHeight);
    }

    static void SetWindow(int width, int height)
    {
        Preferences::GetInstance().SetWidth(width);
        Preferences::GetInstance().SetHeight(height);
    }

    // Data files are read once per run and kept by name, so every screen gets
    // a name of its own.
    std::string Write(const std::string& content)
    {
        static int counter = 0;
        const std::string name = "screen" + std::to_string(++counter) + ".svg";
        m_dir.Write(name, content);
        return "UITEST:" + name;
    }
    std::string Screen(int width, int height, const std::string& layers)
    {
        return Write(SvgHead(width, height) + layers + "</svg>\n");
    }

    CUIRectangle* RectNamed(CUIParent& parent, const std::string& name)
    {
        return parent.GetChild(name)->ToCUIRectangle();
    }

    CTempDir m_dir;
    CAliasScope m_alias{"UITEST", m_dir.Path()};
    CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    int m_savedWidth = 0;
    int m_savedHeight = 0;
};

void ExpectRect(const rectf& expected, const rectf& actual, const std::string& what)
{
    EXPECT_FLOAT_EQ(expected.minX, actual.minX) << what;
    EXPECT_FLOAT_EQ(expected.maxX, actual.maxX) << what;
    EXPECT_FLOAT_EQ(expected.minY, actual.minY) << what;
    EXPECT_FLOAT_EQ(expected.maxY, actual.maxY) << what;
}

TEST_F(UIScreenLoaderTest, FlipsDrawingCoordinatesThroughLayerAndGroupTransforms)
{
    // Inkscape moves layers and groups with transforms rather than rewriting
    // their children's coordinates.
    const std::string body = Rect("plain", 100, 50, 200, 100) +
                             "    <g id=\"g1\" transform=\"translate(30,-20)\">\n"
                             "      <g id=\"g2\" transform=\"matrix(1,0,0,1,5,6)\">\n" +
                             Rect("nested", 10, 10, 40, 20) + "      </g>\n    </g>\n";
    m_root.LoadSVGUnscaled(Screen(1920, 1080, Layer("Main", body, " transform=\"translate(0,4)\"")));

    // (100, 54) in the drawing is 1026 from the bottom; the box reaches 100 lower.
    ExpectRect(rectf(100, 300, 926, 1026), RectNamed(m_root, "plain")->GetRect(), "plain");
    // Each group's transform applies first, then its parent's: (10+5+30, 10+6-20+4)
    // is the drawing's top edge.
    ExpectRect(rectf(45, 85, 1060, 1080), RectNamed(m_root, "nested")->GetRect(), "nested");
    EXPECT_FLOAT_EQ(1.0f, m_root.GetScale());
}

TEST_F(UIScreenLoaderTest, AnchorsMoveAndStretchWidgetsWithTheTarget)
{
    struct Case
    {
        const char* desc;
        // Drawing 1920 x 1080; target 1280 x 720 (dx -640, dy -360) and
        // 2560 x 1440 (dx 640, dy 360). The element is at (100, 50), 200 x 100:
        // without anchors it spans x 100..300, y 930..1030 from the bottom.
        rectf smaller;
        rectf larger;
    };
    const Case cases[] = {
        {"", rectf(100, 300, 930, 1030), rectf(100, 300, 930, 1030)},
        {"anchorX=right", rectf(-540, -340, 930, 1030), rectf(740, 940, 930, 1030)},
        {"anchorX=center", rectf(-220, -20, 930, 1030), rectf(420, 620, 930, 1030)},
        {"anchorY=top", rectf(100, 300, 570, 670), rectf(100, 300, 1290, 1390)},
        {"anchorY=center", rectf(100, 300, 750, 850), rectf(100, 300, 1110, 1210)},
        // "bottom" follows only the element's own growth: none here.
        {"anchorY=bottom", rectf(100, 300, 930, 1030), rectf(100, 300, 930, 1030)},
        {"anchorWidth=absolute", rectf(100, -340, 930, 1030), rectf(100, 940, 930, 1030)},
        // The top edge stays; the box grows downwards.
        {"anchorHeight=absolute", rectf(100, 300, 1290, 1030), rectf(100, 300, 570, 1030)},
        {"anchorHeight=absolute anchorY=bottom", rectf(100, 300, 930, 670), rectf(100, 300, 930, 1390)},
        // Width -640 keeps the 2:1 aspect: height -320.
        {"anchorWidth=absolute anchorRatio=width anchorX=right", rectf(100, -340, 1250, 1030),
         rectf(100, 940, 610, 1030)},
        {"anchorHeight=absolute anchorRatio=height", rectf(100, -420, 1290, 1030),
         rectf(100, 1020, 570, 1030)},
    };
    for (const Case& c : cases)
    {
        const std::string file = Screen(1920, 1080, Layer("Main", Rect("r", 100, 50, 200, 100, c.desc)));
        CUIParent small(&m_owner);
        SetWindow(1280, 720);
        small.LoadSVG(file, 1280, 720);
        CUIParent large(&m_owner);
        SetWindow(2560, 1440);
        large.LoadSVG(file, 2560, 1440);
        ExpectRect(c.smaller, RectNamed(small, "r")->GetRect(), std::string("1280x720 ") + c.desc);
        ExpectRect(c.larger, RectNamed(large, "r")->GetRect(), std::string("2560x1440 ") + c.desc);
        EXPECT_FLOAT_EQ(1.0f, small.GetScale()) << c.desc;
    }
}

TEST_F(UIScreenLoaderTest, ScalesLargeDrawingsDownOnlyOnLowResolutionWindows)
{
    const std::string file = Screen(1920, 1080,
                                    Layer("Main", Rect("top", 100, 50, 200, 100, "anchorY=top") +
                                                      Rect("right", 100, 50, 200, 100, "anchorX=right")));

    // 800 / 1920 is the smaller ratio; the target becomes 1920 x 1440.
    SetWindow(800, 600);
    m_root.LoadSVG(file, 800, 600);
    EXPECT_FLOAT_EQ(800.0f / 1920.0f, m_root.GetScale());
    ExpectRect(rectf(100, 300, 1290, 1390), RectNamed(m_root, "top")->GetRect(), "top, dy 360");
    ExpectRect(rectf(100, 300, 930, 1030), RectNamed(m_root, "right")->GetRect(), "right, dx 0");

    // The same window size unscaled: no scale, no anchoring.
    CUIParent unscaled(&m_owner);
    unscaled.LoadSVGUnscaled(file);
    EXPECT_FLOAT_EQ(1.0f, unscaled.GetScale());
    ExpectRect(rectf(100, 300, 930, 1030), RectNamed(unscaled, "top")->GetRect(), "unscaled top");
}

TEST_F(UIScreenLoaderTest, ReadsSwatchesWithoutMakingWidgets)
{
    const std::string swatches =
        "    <rect inkscape:label=\"HighlightedText\" style=\"fill:#ff0000;fill-opacity:0.5\" "
        "width=\"10\" height=\"10\" />\n"
        "    <path inkscape:label=\"Outline\" style=\"fill:#00ff00\" d=\"m 0,0 l 10,0 0,10 z\" />\n"
        "    <rect inkscape:label=\"NoFill\" style=\"stroke:#00ff00\" />\n"
        "    <rect inkscape:label=\"Outline\" style=\"fill:#0000ff80\" />\n";
    m_root.LoadSVGUnscaled(Screen(100, 100, Layer("Swatches", swatches)));

    EXPECT_TRUE(m_root.GetChildren().empty());
    const CColour half = m_root.GetSwatchColour("HighlightedText");
    EXPECT_FLOAT_EQ(0.5f, half.r);
    EXPECT_FLOAT_EQ(0.0f, half.g);
    EXPECT_FLOAT_EQ(0.0f, half.b);
    EXPECT_FLOAT_EQ(0.5f, half.a);
    // The later swatch of a name wins.
    EXPECT_FLOAT_EQ(1.0f, m_root.GetSwatchColour("Outline").b);
    EXPECT_NEAR(128.0f / 255.0f, m_root.GetSwatchColour("Outline").a, 1e-5f);
    // Unknown: opaque black.
    EXPECT_FLOAT_EQ(0.0f, m_root.GetSwatchColour("NoFill").g);
    EXPECT_FLOAT_EQ(1.0f, m_root.GetSwatchColour("NoFill").a);
}

TEST_F(UIScreenLoaderTest, PlainGroupsPassTheirDescriptionsDown)
{
    const std::string body = "    <g id=\"hidden\"><desc>visible=false id=7</desc>\n" +
                             Rect("a", 0, 0, 10, 10) + Rect("b", 0, 0, 10, 10, "visible=true") +
                             "    </g>\n" + "    <g id=\"bitmaps\"><desc>class=background</desc>\n" +
                             Rect("pic", 10, 20, 30, 40) + "    </g>\n";
    m_root.LoadSVGUnscaled(Screen(200, 100, Layer("Main", body)));

    EXPECT_FALSE(m_root.GetChild("a")->IsVisible());
    EXPECT_EQ(7, m_root.GetChild("a")->GetId());
    EXPECT_TRUE(m_root.GetChild("b")->IsVisible());
    // The group's class reaches its rect, and its own "desc" element too: a
    // picture at the flipped (0, 0).
    CUIBitmap* pic = m_root.GetChild("pic")->ToCUIBitmap();
    ASSERT_NE(nullptr, pic);
    ExpectRect(rectf(10, 40, 40, 80), pic->GetRect(), "pic");
    int bitmaps = 0;
    for (CUIElement* child : m_root.GetChildren())
    {
        if (child->ToCUIBitmap() != nullptr && child != pic)
        {
            ++bitmaps;
            ExpectRect(rectf(0, 0, 100, 100), child->ToCUIBitmap()->GetRect(), "desc picture");
        }
    }
    EXPECT_EQ(1, bitmaps);
}

TEST_F(UIScreenLoaderTest, CompositeGroupsOwnTheirChildrenAndKeepTheirOwnKeys)
{
    // The class named with the key would rebuild the group from its own
    // content again and again; both spellings make one group.
    for (const char* classItem : {"CUIGroup", "class=CUIGroup"})
    {
        const std::string desc = std::string(classItem) +
                                 " id=3 visible=false ignoreinput=true layer=UIL_OVERLAY anchorX=right "
                                 "tpos(normal)={10,20} tpos(hidden)={0,-500} tpos=normal tposAnchorX=right";
        const std::string body = "    <g id=\"panel\" inkscape:label=\"Panel\" transform=\"translate(5,0)\" "
                                 "onclick=\"PanelClicked\"><desc>" +
                                 desc + "</desc>\n" + Rect("inside", 0, 0, 10, 10) +
                                 Rect("overlay", 0, 0, 10, 10, "layer=UIL_OVERLAY") + "    </g>\n";
        const std::string file = Screen(200, 100, Layer("Main", body));
        CUIParent root(&m_owner);
        SetWindow(1280, 720);
        root.LoadSVG(file, 300, 100);

        ASSERT_EQ(1u, root.GetChildren().size()) << classItem;
        CUIGroup* group = root.GetChild("Panel")->ToCUIGroup();
        ASSERT_NE(nullptr, group) << classItem;
        EXPECT_EQ(3, group->GetId());
        EXPECT_FALSE(group->IsVisible());
        EXPECT_TRUE(group->GetIgnoreInput());
        EXPECT_EQ(UIL_OVERLAY, group->GetLayer());
        EXPECT_EQ("PanelClicked", group->GetEventHandler(UIE_ONCLICK));
        // Named positions move with the right edge (dx 100); the group starts at "normal".
        vect2f hidden;
        ASSERT_TRUE(group->GetNamedPosition("hidden", hidden));
        EXPECT_FLOAT_EQ(100.0f, hidden.x);
        EXPECT_FLOAT_EQ(-500.0f, hidden.y);
        EXPECT_FLOAT_EQ(110.0f, group->GetOffset().x);
        EXPECT_FLOAT_EQ(20.0f, group->GetOffset().y);

        // The children get the id and anchors, not the group's own keys, and
        // the group's transform.
        ASSERT_EQ(2u, group->GetChildren().size()) << classItem;
        CUIElement* inside = group->GetChild("inside");
        EXPECT_EQ(3, inside->GetId());
        EXPECT_TRUE(inside->IsVisible());
        EXPECT_FALSE(inside->GetIgnoreInput());
        ExpectRect(rectf(105, 115, 90, 100), inside->ToCUIRectangle()->GetRect(), "anchored right, moved 5");
        // A leaf cannot lift itself to the overlay layer.
        EXPECT_EQ(UIL_DEFAULT, group->GetChild("overlay")->GetLayer());
    }
}

TEST_F(UIScreenLoaderTest, LeavesReadNamesIdsEventsAndLayers)
{
    const std::string body =
        "    <rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" inkscape:label=\"label\" qz-bindingid=\"bound\" "
        "onclick=\"Go\" onmouseover=\"Lit\" qz-visible=\"false\"><desc>id=12 ignoreinput=true "
        "layer=UIL_INFO_ARROWS visible=true</desc></rect>\n" +
        Rect("skipped", 0, 0, 5, 5, "CUIRectangle doNotCreate=true") +
        "    <circle cx=\"5\" cy=\"5\" r=\"5\" inkscape:label=\"circle\" />\n";
    m_root.LoadSVGUnscaled(Screen(100, 100, Layer("Main", body)));

    ASSERT_EQ(1u, m_root.GetChildren().size());
    CUIElement* bound = m_root.GetChild("bound");
    ASSERT_NE(nullptr, bound->ToCUIRectangle());
    EXPECT_EQ(12, bound->GetId());
    // qz-visible wins over the description.
    EXPECT_FALSE(bound->IsVisible());
    EXPECT_TRUE(bound->GetIgnoreInput());
    EXPECT_EQ(UIL_INFO_ARROWS, bound->GetLayer());
    EXPECT_EQ("Go", bound->GetEventHandler(UIE_ONCLICK));
    EXPECT_EQ("Lit", bound->GetEventHandler(UIE_ONMOUSEOVER));
    EXPECT_EQ("", bound->GetEventHandler(UIE_ONMOUSEOUT));
}

TEST_F(UIScreenLoaderTest, FactoryChoosesTheClassFromDescriptionOrKind)
{
    const std::string body =
        // A rect keeps its fill; a stroke of "none" draws no frame.
        Rect("filled", 0, 0, 10, 10, "", "fill:#00ff00;fill-opacity:0.5;stroke:none") +
        Rect("framed", 0, 0, 10, 10, "", "fill:none;stroke:#0000ff;stroke-width:2;stroke-opacity:0.5") +
        // An image is a picture whose colour stays white unless tinted.
        "    <image x=\"10\" y=\"10\" width=\"20\" height=\"30\" inkscape:label=\"image\" />\n"
        // A circle with the button class: its box from x, y, width and height.
        "    <circle x=\"10\" y=\"20\" width=\"31\" height=\"41\" inkscape:label=\"btn\" qz-tiptext=\"Tip\">"
        "<desc>button</desc></circle>\n"
        // The description's class beats the element's kind.
        "    <image x=\"0\" y=\"0\" width=\"5\" height=\"5\" "
        "inkscape:label=\"imageRect\"><desc>class=CUIRectangle "
        "CUIBitmap</desc></image>\n"
        // A mission marker stands on the element's centre, not rounded.
        "    <rect x=\"10\" y=\"20\" width=\"31\" height=\"41\" inkscape:label=\"marker\">"
        "<desc>CUIMissionMarker</desc></rect>\n";
    m_root.LoadSVGUnscaled(Screen(100, 100, Layer("Main", body)));

    CUIRectangle* filled = RectNamed(m_root, "filled");
    ASSERT_NE(nullptr, filled);
    EXPECT_FLOAT_EQ(0.5f, filled->GetColour().g);
    EXPECT_FLOAT_EQ(0.5f, filled->GetColour().a);
    EXPECT_FLOAT_EQ(0.0f, filled->GetStrokeWidth());
    CUIRectangle* framed = RectNamed(m_root, "framed");
    ASSERT_NE(nullptr, framed);
    EXPECT_FLOAT_EQ(0.0f, framed->GetColour().a);
    EXPECT_FLOAT_EQ(2.0f, framed->GetStrokeWidth());

    CUIBitmap* image = m_root.GetChild("image")->ToCUIBitmap();
    ASSERT_NE(nullptr, image);
    ExpectRect(rectf(10, 30, 60, 90), image->GetRect(), "image");
    EXPECT_FLOAT_EQ(1.0f, image->GetColour().r);

    auto* button = dynamic_cast<CUIButton*>(m_root.GetChild("btn"));
    ASSERT_NE(nullptr, button);
    // Centre rounded down: (10 + 15, 80 - 20); radius half the width.
    EXPECT_FLOAT_EQ(25.0f, button->GetCentre().x);
    EXPECT_FLOAT_EQ(60.0f, button->GetCentre().y);
    EXPECT_FLOAT_EQ(15.5f, button->GetRadius());
    EXPECT_EQ("Tip", button->GetTipText());

    EXPECT_NE(nullptr, m_root.GetChild("imageRect")->ToCUIRectangle());

    CUIMissionMarker* marker = m_root.GetChild("marker")->ToCUIMissionMarker();
    ASSERT_NE(nullptr, marker);
    // (10 + 31 / 2, 80 - 41 / 2): the corner would be (10, 39).
    EXPECT_FLOAT_EQ(25.5f, marker->GetPosition().x);
    EXPECT_FLOAT_EQ(59.5f, marker->GetPosition().y);
}

TEST_F(UIScreenLoaderTest, TextsTakeTheirFirstLineOrTheirFlowedParagraphs)
{
    const std::string body =
        "    <text xml:space=\"preserve\" style=\"font-size:12px;font-family:Sans;font-style:normal;"
        "font-variant:normal;font-weight:bold;text-align:center;fill:#ffffff\" x=\"20\" y=\"30\" "
        "width=\"50\" inkscape:label=\"title\"><desc>style=Uppercase dropShadow=true shadowOffset=(2,3) "
        "editable=true</desc><tspan sodipodi:role=\"line\" x=\"20\" y=\"30\">Play</tspan>"
        "<tspan sodipodi:role=\"line\" x=\"20\" y=\"45\">Second</tspan></text>\n"
        "    <text x=\"20\" y=\"30\" width=\"30\" height=\"10\" inkscape:label=\"empty\"><tspan "
        "sodipodi:role=\"line\" x=\"20\" "
        "y=\"30\"></tspan></text>\n"
        "    <text x=\"0\" y=\"0\" inkscape:label=\"bare\" qz-fontname=\"Named\"><desc>dropShadow=true "
        "shadowOffset=2,3</desc><tspan>x</tspan></text>\n"
        "    <flowRoot xml:space=\"preserve\" transform=\"translate(10,5)\" inkscape:label=\"flow\" "
        "style=\"text-align:end\"><desc>vertical-align=center</desc>"
        "<flowRegion><rect x=\"0\" y=\"10\" width=\"60\" height=\"20\" /></flowRegion>"
        "<flowPara>A</flowPara><flowPara>B</flowPara></flowRoot>\n"
        "    <flowRoot x=\"30\" y=\"40\" width=\"50\" height=\"25\" inkscape:label=\"ownBox\">"
        "<flowRegion><rect y=\"10\" width=\"60\" /></flowRegion><flowPara>C</flowPara></flowRoot>\n"
        "    <flowRoot x=\"20\" y=\"30\" inkscape:label=\"lined\"><flowRegion><rect x=\"0\" y=\"10\" "
        "width=\"60\" height=\"20\" /></flowRegion><tspan>One</tspan></flowRoot>\n";
    m_root.LoadSVGUnscaled(Screen(200, 100, Layer("Main", body)));

    CUITextRect* title = m_root.GetChild("title")->ToCUITextRect();
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("PLAY", title->GetText());
    // The line hangs above its baseline point: a box of height 0 at y 70.
    ExpectRect(rectf(20, 70, 70, 70), title->GetRect(), "title");
    EXPECT_EQ(CUITextRect::HALIGN_CENTRE, title->GetHorizontalAlign());
    EXPECT_EQ(CUITextRect::VALIGN_BASELINE_BOTTOM, title->GetVerticalAlign());
    EXPECT_TRUE(title->IsEditable());
    EXPECT_TRUE(title->HasDropShadow());
    EXPECT_FLOAT_EQ(2.0f, title->GetShadowOffset().x);
    EXPECT_FLOAT_EQ(-3.0f, title->GetShadowOffset().y);

    // A line without text is read as flowed text: the element's own box,
    // hanging from its top, with no paragraph to show.
    CUITextRect* empty = m_root.GetChild("empty")->ToCUITextRect();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("", empty->GetText());
    ExpectRect(rectf(20, 50, 60, 70), empty->GetRect(), "empty");
    EXPECT_EQ(CUITextRect::VALIGN_ORIGIN_TOP, empty->GetVerticalAlign());

    // An offset without parentheses is not read.
    CUITextRect* bare = m_root.GetChild("bare")->ToCUITextRect();
    ASSERT_NE(nullptr, bare);
    EXPECT_FLOAT_EQ(0.0f, bare->GetShadowOffset().x);
    EXPECT_FLOAT_EQ(0.0f, bare->GetShadowOffset().y);

    CUITextRect* flow = m_root.GetChild("flow")->ToCUITextRect();
    ASSERT_NE(nullptr, flow);
    EXPECT_EQ("A\nB", flow->GetText());
    // The flow region at (0, 10) moved by the element's own transform.
    ExpectRect(rectf(10, 70, 65, 85), flow->GetRect(), "flow");
    EXPECT_EQ(CUITextRect::HALIGN_RIGHT, flow->GetHorizontalAlign());
    EXPECT_EQ(CUITextRect::VALIGN_CENTRE, flow->GetVerticalAlign());

    // What the region's rectangle leaves out (x, height) is the element's own.
    CUITextRect* ownBox = m_root.GetChild("ownBox")->ToCUITextRect();
    ASSERT_NE(nullptr, ownBox);
    ExpectRect(rectf(30, 90, 65, 90), ownBox->GetRect(), "ownBox");

    // A flowed element with a line of text is a one-line text at its own point.
    CUITextRect* lined = m_root.GetChild("lined")->ToCUITextRect();
    ASSERT_NE(nullptr, lined);
    EXPECT_EQ("One", lined->GetText());
    ExpectRect(rectf(20, 20, 70, 70), lined->GetRect(), "lined");
    EXPECT_EQ(CUITextRect::VALIGN_BASELINE_BOTTOM, lined->GetVerticalAlign());
}

TEST_F(UIScreenLoaderTest, FontIdIsComposedFromTheStyle)
{
    // Captured through a class of our own, the way later widget classes join.
    // The registry outlives the test, so the probe writes to a static.
    static std::string font;
    CUIWidgetFactory::GetInstance().RegisterLeaf("FontProbe",
                                                 [](CUIParent* parent, const CUISvgLeaf& leaf)
                                                 {
                                                     font = leaf.fontId;
                                                     return new CUIRectangle(parent, leaf.Box());
                                                 });
    m_root.LoadSVGUnscaled(Screen(
        100, 100,
        Layer("Main",
              "    <text style=\"font-size:12px;font-family:Sans;font-style:normal;font-variant:normal;"
              "font-weight:bold\" inkscape:label=\"t\"><desc>FontProbe</desc><tspan>x</tspan></text>\n")));
    EXPECT_EQ("Sans-normal-normal-bold-12px", font);
    EXPECT_NE(nullptr, RectNamed(m_root, "t"));

    // Missing parts stay empty between their hyphens.
    m_root.LoadSVGUnscaled(Screen(100, 100,
                                  Layer("Main", "    <text style=\"font-family:Sans;font-size:9px\" "
                                                "inkscape:label=\"u\"><desc>FontProbe</desc></text>\n")));
    EXPECT_EQ("Sans----9px", font);
}

TEST_F(UIScreenLoaderTest, FlatElementsKeepingTheirAspectDivideByNothing)
{
    const std::string body = Rect("flatWide", 0, 0, 0, 10, "anchorWidth=absolute anchorRatio=width") +
                             Rect("flatHigh", 0, 0, 10, 0, "anchorHeight=absolute anchorRatio=height");
    CLogCapture log;
    SetWindow(1280, 720);
    m_root.LoadSVG(Screen(100, 100, Layer("Main", body)), 200, 200);

    const rectf wide = RectNamed(m_root, "flatWide")->GetRect();
    const rectf high = RectNamed(m_root, "flatHigh")->GetRect();
    for (float v : {wide.minX, wide.maxX, wide.minY, wide.maxY, high.minX, high.maxX, high.minY, high.maxY})
    {
        EXPECT_TRUE(std::isfinite(v));
    }
    // Each still takes the growth it was given: 100 wider, 100 higher.
    ExpectRect(rectf(0, 100, 90, 100), wide, "flat wide");
    ExpectRect(rectf(0, 10, 0, 100), high, "flat high");
    EXPECT_TRUE(log.Contains("anchorRatio=width on an element of width 0"));
}

namespace
{
// Counts the notices a screen load gives.
class CCountingParent : public CUIParent
{
public:
    using CUIParent::CUIParent;
    void OnChildrenChanged() override { ++m_changes; }
    int m_changes = 0;
};
} // namespace

TEST_F(UIScreenLoaderTest, BrokenFilesAreLoggedByNameAndAddNothing)
{
    CLogCapture log;
    CCountingParent root(&m_owner);
    root.AddChild(new CUIRectangle(&root, rectf()), "kept");

    root.LoadSVGUnscaled("UITEST:missing.svg");
    EXPECT_TRUE(log.Contains("UITEST:missing.svg"));

    const std::string notSvg =
        Write("<html width=\"10\" height=\"10\"><g>" + Rect("x", 0, 0, 1, 1) + "</g></html>");
    root.LoadSVGUnscaled(notSvg);
    EXPECT_TRUE(log.Contains(notSvg + ": the root element is not"));

    const std::string noSize =
        Write("<svg width=\"wide\" height=\"10\"><g>" + Rect("x", 0, 0, 1, 1) + "</g></svg>");
    root.LoadSVGUnscaled(noSize);
    EXPECT_TRUE(log.Contains(noSize + ": the drawing has no numeric width and height"));
    EXPECT_EQ(1u, root.GetChildren().size());

    // Cut short in the second element: not even the first one is added.
    const std::string cut = Write(SvgHead(100, 100) + "  <g inkscape:label=\"Main\">\n" +
                                  Rect("first", 0, 0, 5, 5) + "    <rect x=\"1");
    root.LoadSVGUnscaled(cut);
    EXPECT_TRUE(log.Contains("Screen " + cut + ":"));
    EXPECT_EQ(nullptr, RectNamed(root, "first"));
    EXPECT_EQ(1u, root.GetChildren().size());
    EXPECT_EQ(0, root.m_changes);

    // A whole file after them is added, with its one notice.
    root.LoadSVGUnscaled(Screen(100, 100, Layer("Main", Rect("whole", 0, 0, 5, 5))));
    EXPECT_EQ(2u, root.GetChildren().size());
    EXPECT_EQ(1, root.m_changes);
}

TEST_F(UIScreenLoaderTest, UnknownClassesAndKeywordsAreLoggedOnceAndSkipped)
{
    CLogCapture log;
    const std::string body = Rect("a", 0, 0, 5, 5, "CUINoSuchWidget") +
                             Rect("b", 0, 0, 5, 5, "CUINoSuchWidget") +
                             Rect("c", 0, 0, 5, 5, "anchorX=rigth") + Rect("d", 0, 0, 5, 5, "anchorX=rigth");
    const std::string file = Screen(100, 100, Layer("Main", body));
    m_root.LoadSVGUnscaled(file);

    EXPECT_EQ(2u, m_root.GetChildren().size());
    EXPECT_NE(nullptr, RectNamed(m_root, "c"));
    const std::string text = log.Text();
    const std::string unknown = "Screen " + file + ": unknown widget class 'CUINoSuchWidget' skipped";
    const size_t first = text.find(unknown);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find(unknown, first + 1));
    const std::string keyword = "unknown anchorX value 'rigth' ignored";
    const size_t firstKeyword = text.find(keyword);
    ASSERT_NE(std::string::npos, firstKeyword);
    EXPECT_EQ(std::string::npos, text.find(keyword, firstKeyword + 1));
}

TEST_F(UIScreenLoaderTest, LeafWidgetsThatAreContainersGetNamedPositions)
{
    // A leaf class that is also a container, registered as later classes are.
    CUIWidgetFactory::GetInstance().RegisterLeaf("GroupLeaf", [](CUIParent* parent, const CUISvgLeaf&)
                                                 { return static_cast<CUIElement*>(new CUIGroup(parent)); });
    SetWindow(1280, 720);
    m_root.LoadSVG(Screen(100, 100,
                          Layer("Main", Rect("pane", 0, 0, 10, 10,
                                             "GroupLeaf anchorWidth=absolute tposAnchorX=center "
                                             "tpos(in)={1,2} tpos(bad)=1,2 tpos(edge)={7} tpos=in"))),
                   300, 100);
    CUIGroup* pane = m_root.GetChild("pane")->ToCUIGroup();
    ASSERT_NE(nullptr, pane);
    // Centred with its own growth of 200 taken off: 200 * 0.5 - 200 * 0.5.
    EXPECT_FLOAT_EQ(1.0f, pane->GetOffset().x);
    EXPECT_FLOAT_EQ(2.0f, pane->GetOffset().y);
    vect2f unused;
    EXPECT_FALSE(pane->GetNamedPosition("bad", unused));
    // Braces without a comma hold only X; the missing Y reads as 0.
    vect2f edge;
    ASSERT_TRUE(pane->GetNamedPosition("edge", edge));
    EXPECT_EQ(vect2f(7, 0), edge);
}
} // namespace
