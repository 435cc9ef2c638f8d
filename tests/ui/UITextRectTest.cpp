/*
 * Checks the text widget's placement, layout, caret, text conversion and input without drawing
 * anything. The fixture registers a font whose metrics are whole numbers, so nearly every expected
 * position can be worked out by hand and compared exactly. Widgets hang under a root whose owner
 * records the events sent to it, which is how the click and hover tests see what a handler was
 * given. Several tests depend on the order of their calls, because some setters only store a value
 * until the text is next placed.
 */
#include "ui/UIParent.h"
#include "ui/UITextRect.h"

#include "render/Font.h"
#include "render/FontManager.h"

#include "UITestFonts.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using uitest::CRecordingProxy;

namespace
{
// A font with exact metrics, registered under "Exact": line height 10, every
// letter and digit advances 10 with an 8 x 7 image one pixel right of the pen,
// a space advances 5. So "AB" lies over x 1..19 and y -10..-3 of the mesh.
constexpr const char* kExactFont = "Exact";

class UITextRectTest : public ::testing::Test
{
protected:
    void SetUp() override { uitest::RegisterExactFont(kExactFont, 10, uitest::SmallLetter()); }
    // The font manager is a singleton, so the font must not carry over to the next test. The
    // fixture's members outlive TearDown, so m_root is destroyed after this shutdown.
    void TearDown() override { CFontManager::GetInstance().Shutdown(); }

    CUITextRect* Make(const rectf& rect, const std::string& text)
    {
        auto* widget = new CUITextRect(&m_root, rect, kExactFont, text);
        // The widget is handed to the root here; tests use the returned pointer and never delete
        // it.
        m_root.AddChild(widget, "text");
        return widget;
    }

    // Declared before m_root, which keeps its address, so it is also destroyed after it.
    CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
};
} // namespace

TEST_F(UITextRectTest, AlignmentsPlaceTheTextInItsRectangle)
{
    // R = (100, 200, 50, 80); B = (1, 19, -10, -3).
    CUITextRect* text = Make(rectf(100, 200, 50, 80), "AB");
    const rectf b = text->GetTextMesh().GetBounds();
    ASSERT_EQ(1.0f, b.minX);
    ASSERT_EQ(19.0f, b.maxX);
    ASSERT_EQ(-10.0f, b.minY);
    ASSERT_EQ(-3.0f, b.maxY);

    struct Case
    {
        int hAlign, vAlign;
        float x, y;
    };
    // The origin is the rectangle's edge less the matching mesh edge: 100 - 1 = 99 and 80 - (-3) =
    // 83 in the first row, 200 - 19 = 181 and 50 - (-10) = 60 in the second. The rows share one
    // widget and their order matters, as the last expects the coordinates left by the one before
    // it.
    const Case cases[] = {
        {0, 3, 99, 83},  // left edges meet; top edges meet (the default)
        {1, 5, 181, 60}, // right edges; bottom edges
        {2, 2, 140, 71}, // centres (71.5 rounded down)
        {6, 4, 100, 80}, // the mesh origin on the left and top edges
        {0, 6, 99, 60},  // the first baseline on the bottom edge
        {9, 8, 99, 60},  // unknown numbers keep the previous coordinate
    };
    for (const Case& c : cases)
    {
        text->SetHorizontalAlign(c.hAlign);
        text->SetVerticalAlign(c.vAlign);
        EXPECT_EQ(vect2f(c.x, c.y), text->GetTextOrigin()) << c.hAlign << "/" << c.vAlign;
    }
    // The bounds are the mesh's moved by the origin, here (99, 60): 1 + 99 = 100 and -10 + 60 =
    // 50.
    const rectf placed = text->GetBounds();
    EXPECT_EQ(100.0f, placed.minX);
    EXPECT_EQ(50.0f, placed.minY);
}

TEST_F(UITextRectTest, TextIsLaidOutOnlyWhenItOrItsRectangleChanges)
{
    // "AB CD" advances 20 + 5 + 20 = 45, more than the 35 available.
    CUITextRect* text = Make(rectf(0, 35, 0, 40), "AB CD");
    // Wrapped at the rectangle's width: "CD" goes to the second line.
    EXPECT_EQ(-20.0f, text->GetTextMesh().GetBounds().minY);

    // The count is shared by all meshes, so only differences from this point mean anything.
    // Alignment, maximum width, updates and mouse moves must all reuse the existing mesh.
    const uint64_t before = CTextMesh::GetLayoutCount();
    text->SetHorizontalAlign(2);
    text->SetVerticalAlign(5);
    text->SetMaxWidth(10.0f);
    for (int frame = 0; frame < 5; ++frame)
    {
        m_root.Update(16);
        m_root.DispatchMouseMove(vect2f(3, 3));
    }
    EXPECT_EQ(before, CTextMesh::GetLayoutCount());

    text->SetRect(rectf(0, 100, 0, 40));
    EXPECT_EQ(before + 1, CTextMesh::GetLayoutCount());
    EXPECT_EQ(-10.0f, text->GetTextMesh().GetBounds().minY) << "one line at the wider width";
    text->SetText("EF");
    // Costs a layout even though "EF" is already in capitals: one for the rectangle, one for the
    // text and one for this make three.
    text->SetUppercase(true);
    EXPECT_EQ(before + 3, CTextMesh::GetLayoutCount());
}

TEST_F(UITextRectTest, MaxWidthShrinksFromTheNextPlacementAndKeepsUnscaledBounds)
{
    CUITextRect* text = Make(rectf(0, 500, 0, 40), "ABCD"); // ink 1..39: 38 wide
    text->SetMaxWidth(19.0f);
    EXPECT_EQ(1.0f, text->GetScale()) << "stored only";
    text->SetText("ABCD");
    EXPECT_FLOAT_EQ(0.5f, text->GetScale());
    EXPECT_EQ(38.0f, text->GetBounds().maxX - text->GetBounds().minX);
    // The hit rectangle starts 3 left of the unscaled bounds, so shrinking the text doesn't shrink
    // the area that takes clicks.
    EXPECT_EQ(text->GetBounds().minX - 3.0f, text->GetHitRect().minX);

    text->SetMaxWidth(100.0f);
    // Changing an alignment also places the text again, so the new limit takes effect without
    // SetText; 38 fits in 100 and the scale returns to 1.
    text->SetVerticalAlign(3);
    EXPECT_EQ(1.0f, text->GetScale()) << "narrow enough";
    // Zero means no limit: the 78 wide ink of eight letters keeps its full size.
    text->SetMaxWidth(0.0f);
    text->SetText("ABCDEFGH");
    EXPECT_EQ(1.0f, text->GetScale());
}

TEST_F(UITextRectTest, CaretIsClampedAndStandsBeforeItsGlyph)
{
    CUITextRect* text = Make(rectf(0, 500, 0, 40), "ABC");
    text->SetEditable(true);
    struct Case
    {
        int asked, index;
        float x;
    };
    // Glyph i's image spans 10 i + 1 .. 10 i + 9.
    const Case cases[] = {{-5, 0, 1 - 3}, {1, 1, 11 - 3}, {3, 3, 29}, {13, 3, 29}};
    for (const Case& c : cases)
    {
        text->SetCaret(c.asked);
        EXPECT_EQ(c.index, text->GetCaret()) << c.asked;
        EXPECT_EQ(c.x, text->GetCaretPosition().x) << c.asked;
        EXPECT_EQ(0.0f, text->GetCaretPosition().y);
    }

    // SetText keeps the index, clamped to the new length; an empty text puts it at 0.
    text->SetCaret(2);
    text->SetText("ABCD");
    EXPECT_EQ(2, text->GetCaret());
    text->SetText("A");
    EXPECT_EQ(1, text->GetCaret());
    EXPECT_EQ(9.0f, text->GetCaretPosition().x);
    text->SetText("");
    EXPECT_EQ(0, text->GetCaret());
    EXPECT_EQ(0.0f, text->GetCaretPosition().x);
}

TEST_F(UITextRectTest, UppercaseConvertsWhatItShowsForGood)
{
    CUITextRect* text = Make(rectf(0, 500, 0, 40), "Squad a");
    text->SetUppercase(true);
    EXPECT_EQ("SQUAD A", text->GetText());
    text->SetText("ready");
    EXPECT_EQ("READY", text->GetText());
    // The capitals replaced the stored text, so clearing the flag has nothing to restore.
    text->SetUppercase(false);
    EXPECT_EQ("READY", text->GetText());
}

TEST_F(UITextRectTest, ValuesShowAsWholeNumbersRoundedDown)
{
    struct Case
    {
        float value;
        const char* shown;
    };
    // Rounding is towards minus infinity, not towards zero, so -0.5 shows as -1. Values beyond an
    // int stop at its limits and NaN shows as 0, since converting either directly is undefined.
    const Case cases[] = {
        {3.7f, "3"},           {-0.5f, "-1"},           {0.0f, "0"},
        {1e20f, "2147483647"}, {-1e20f, "-2147483648"}, {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    CUITextRect* text = Make(rectf(0, 500, 0, 40), "");
    for (const Case& c : cases)
    {
        text->SetValue(c.value);
        EXPECT_EQ(c.shown, text->GetText()) << c.value;
    }
}

TEST_F(UITextRectTest, ClicksNeedAHandlerTheLeftButtonAndTheHitRectangle)
{
    // Bounds (1, 19, -10, -3) placed at origin (99, 83): hit rect 97..121, 70..83.
    CUITextRect* text = Make(rectf(100, 200, 50, 80), "AB");
    ASSERT_EQ(vect2f(99, 83), text->GetTextOrigin());
    const vect2f inside(110, 75);
    EXPECT_FALSE(text->OnMouseButton(0, inside, true)) << "no onclick handler: the click passes";
    text->SetEventHandler(UIE_ONCLICK, "Rename");

    struct Case
    {
        int button;
        vect2f point;
        bool pressed;
        bool taken;
        size_t events;
    };
    // The placed bounds are 100..118 by 73..80, and the hit rectangle adds 3 on each side. Its
    // corners (97, 70) and (121, 83) count as inside, while 96.5 is just out. A release inside is
    // taken as well but sends no event; button 1 passes through.
    const Case cases[] = {
        {0, inside, true, true, 1},          {0, inside, false, true, 0},
        {1, inside, true, false, 0},         {0, vect2f(97, 70), true, true, 1},
        {0, vect2f(121, 83), true, true, 1}, {0, vect2f(96.5f, 75), true, false, 0},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so the expected count covers that row's click alone.
        m_owner.events.clear();
        EXPECT_EQ(c.taken, text->OnMouseButton(c.button, c.point, c.pressed))
            << c.button << " at " << c.point.x << "," << c.point.y;
        ASSERT_EQ(c.events, m_owner.events.size());
        if (c.events == 1)
        {
            EXPECT_EQ("Rename", m_owner.events[0].text);
            EXPECT_EQ(text, m_owner.events[0].sender);
        }
    }
    // Ignoring input wins over a handler and a point that were accepted above.
    text->SetIgnoreInput(true);
    EXPECT_FALSE(text->OnMouseButton(0, inside, true));
}

TEST_F(UITextRectTest, HoverReportsCrossingsButNeverTakesTheHover)
{
    CUITextRect* text = Make(rectf(100, 200, 50, 80), "AB");
    text->SetEventHandler(UIE_ONMOUSEOVER, "TipOn");
    text->SetEventHandler(UIE_ONMOUSEOUT, "TipOff");
    // Four moves, but only the first and third cross the edge, so each handler fires once. The
    // result is false even over the text, which leaves the hover free for other widgets.
    EXPECT_FALSE(text->OnMouseMove(vect2f(110, 75)));
    EXPECT_FALSE(text->OnMouseMove(vect2f(111, 75)));
    EXPECT_FALSE(text->OnMouseMove(vect2f(300, 75)));
    EXPECT_FALSE(text->OnMouseMove(vect2f(301, 75)));
    EXPECT_EQ((std::vector<std::string>{"TipOn", "TipOff"}), m_owner.Texts());
    // Text widgets have no colour fade.
    text->SetColour(CColour(1.0f, 1.0f, 1.0f, 1.0f));
    text->FadeColourTo(CColour(0.0f, 0.0f, 0.0f, 1.0f), 100);
    // Halfway through the 100 ms a working fade would already have darkened the red.
    m_root.Update(50);
    EXPECT_EQ(1.0f, text->GetColour().r);
}
