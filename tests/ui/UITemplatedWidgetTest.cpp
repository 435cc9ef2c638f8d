/*
 * Checks the widgets that build themselves from an SVG template named by a string constant:
 * in-place buttons, list items and the extender button. The fixture writes small templates to a
 * temporary folder, collects played sounds and supplies a root whose owner records event texts.
 * Tests set the constant before creating the widget, then drive it by pointer dispatch on the root
 * or by handing OnUIEvent a part's text, and compare flags, colours, sounds and reports. Swatch
 * colours encode state and part, so a wrong colour tells which swatch was applied. The last test
 * loads the game's own templates instead.
 */
#include "ui/UIExtenderButton.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Opens both templates written here, so each has to close the svg element itself. The inkscape
// prefix must be declared because labels and layer modes use it. The page height of 40 matters for
// hit tests: drawing y counts down from the top, widget y up from the bottom, so a part at y 0 to
// 20 lands at 20 to 40.
const char* const kSvgHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg width=\"200\" height=\"40\" "
                             "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                             "xmlns=\"http://www.w3.org/2000/svg\">\n";

// A swatch per state and part: the state's number in red, the part's in green,
// so a colour says which swatch it came from.
std::string StateSwatches()
{
    // The order of these two lists fixes the indices Swatch takes: 0 to 3 for the state, 0 to 2
    // for the part. A label is the state followed by the part, as in SelectedOutline.
    const char* states[] = {"Normal", "Highlighted", "Selected", "Disabled"};
    const char* parts[] = {"Text", "Background", "Outline"};
    std::string out = "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n";
    for (int s = 0; s < 4; ++s)
    {
        for (int p = 0; p < 3; ++p)
        {
            // Eight bytes hold the '#', six hex digits and the terminator exactly. State 0 and
            // part 1 give #102000, which is red 16 and green 32.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x00", (s + 1) * 16, (p + 1) * 16);
            out += std::string("    <rect inkscape:label=\"") + states[s] + parts[p] +
                   "\" style=\"fill:" + fill + "\" />\n";
        }
    }
    return out + "  </g>\n";
}

// A button template: a background taking the pointer and a frame over it
// taking it too (two hoverable parts), and an outline bar.
std::string ButtonTemplate()
{
    // The Background rect covers the whole page, so a point anywhere on it reaches the pointer
    // texts MouseOver, MouseOut and Click. There is no Text part.
    return std::string(kSvgHead) + StateSwatches() +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Background\" x=\"0\" y=\"0\" width=\"200\" height=\"40\" "
           "onmouseover=\"MouseOver\" onmouseout=\"MouseOut\" onclick=\"Click\" />\n"
           "    <rect inkscape:label=\"Outline\" x=\"0\" y=\"37\" width=\"200\" height=\"3\" />\n"
           "  </g>\n</svg>\n";
}

// The colour a swatch of StateSwatches has.
CColour Swatch(int state, int part)
{
    // Repeats the formula of StateSwatches, so the two must change together. Adding one before
    // multiplying keeps red and green above zero, so no swatch is black; Swatch(2, 1) is (48, 32,
    // 0).
    return CColour((state + 1) * 16, (part + 1) * 16, 0, 255);
}

// Alpha is not compared. The tolerance is far below one step of an 8-bit channel, about 0.0039,
// while neighbouring swatches lie 16 steps apart, so they cannot be confused.
void ExpectColour(const CColour& expected, const CColour& actual, const std::string& what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5f) << what;
}

class TemplatedWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("button.svg", ButtonTemplate());
        m_dir.Write("button_small.svg", ButtonTemplate());
        // The observer captures this fixture, so TearDown has to remove it; a sound played after
        // the fixture is gone would otherwise write into a dead vector.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
    }
    void TearDown() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        // The constant manager is a singleton that outlives the test, so every name set through
        // SetConstant is reset here. A test that sets a constant directly has to reset it itself.
        for (const std::string& name : m_constants)
        {
            CConstantManager::GetInstance().SetString(name, "");
        }
    }
    // Takes a bare file name; the ROOT alias points at the temporary folder the file was written
    // to. Call it before creating the widget that needs the template.
    void SetConstant(const std::string& name, const std::string& value)
    {
        CConstantManager::GetInstance().SetString(name, value);
        m_constants.push_back(name);
    }

    // Member order counts: the alias needs the folder's path and the root needs the owner.
    // Destruction runs backwards, so the root and its widgets go before the owner they report to,
    // and the folder goes last.
    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    std::vector<std::string> m_sounds;
    std::vector<std::string> m_constants;
};

// An in-place button appends an underscore and the style to its constant's name. A list item picks
// from a fixed set by exact match instead: "small" in the wrong case and "Light " with a trailing
// blank both fall back to ListitemWidgetFile.
TEST_F(TemplatedWidgetTest, StylesChooseTheirTemplateConstantExactly)
{
    EXPECT_EQ("InplaceButtonWidgetFile", CUIInplaceButton::TemplateConstant(""));
    EXPECT_EQ("InplaceButtonWidgetFile_Small", CUIInplaceButton::TemplateConstant("Small"));
    const struct
    {
        const char* style;
        const char* constant;
    } cases[] = {
        {"", "ListitemWidgetFile"},
        {"Gray", "ListitemDWidgetFile"},
        {"Small", "ListitemSWidgetFile"},
        {"small", "ListitemWidgetFile"},
        {"SmallShort", "ListitemSS2WidgetFile"},
        {"SmallStubby", "ListitemSS1WidgetFile"},
        {"Toggle", "ListitemTWidgetFile"},
        {"Button", "ListitemBWidgetFile"},
        {"Light", "ListitemLWidgetFile"},
        {"Light ", "ListitemWidgetFile"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.constant, CUIListItem::TemplateConstant(c.style)) << "style '" << c.style << "'";
    }
}

// No state setter is called, so the colours must come from building the widget: (16, 32, 0) for
// the background and (16, 48, 0) for the outline. The test sets the _Small constant alone, so a
// button that ignored its style would not get this template.
TEST_F(TemplatedWidgetTest, AStyledButtonLoadsItsOwnTemplateAndStartsInItsNormalColours)
{
    SetConstant("InplaceButtonWidgetFile_Small", "button_small.svg");
    auto* button = new CUIInplaceButton(&m_root, "Small");
    m_root.AddChild(button, "b");
    ASSERT_NE(nullptr, button->GetChild("Background")->ToCUIRectangle());
    ExpectColour(Swatch(0, 1), button->GetChild("Background")->GetColour(), "normal background");
    ExpectColour(Swatch(0, 2), button->GetChild("Outline")->GetColour(), "normal outline");
}

// Both buttons ask for the same constant, which nothing sets, yet the log may name it just once,
// so a screen full of such widgets does not flood it.
TEST_F(TemplatedWidgetTest, AMissingTemplateGivesAWidgetWithoutPartsAndOneLogLine)
{
    CLogCapture log;
    auto* first = new CUIInplaceButton(&m_root, "NoSuchStyle");
    auto* second = new CUIInplaceButton(&m_root, "NoSuchStyle");
    m_root.AddChild(first, "");
    m_root.AddChild(second, "");
    EXPECT_TRUE(first->GetChildren().empty());
    EXPECT_EQ(1, log.Count("'InplaceButtonWidgetFile_NoSuchStyle' names no file"));
    // Recolouring and captions on missing parts do nothing harmful.
    first->SetSelected(true);
    first->SetText("caption");
    // The flag belongs to the button and not to its parts, so it holds even when there is nothing
    // to recolour.
    EXPECT_TRUE(first->IsSelected());
}

// The hover count across several parts, with the events the owner hears and
// the sounds played, step by step.
TEST_F(TemplatedWidgetTest, InplaceButtonHighlightsOnceAcrossItsParts)
{
    SetConstant("InplaceButtonWidgetFile", "button.svg");
    auto* button = new CUIInplaceButton(&m_root, "");
    m_root.AddChild(button, "b");
    button->SetEventHandler(UIE_ONMOUSEOVER, "over");
    button->SetEventHandler(UIE_ONMOUSEOUT, "out");
    button->SetEventHandler(UIE_ONCLICK, "go");

    // Events and sounds are running totals from the start of the test, since neither record is
    // cleared between steps. An unwanted extra report therefore fails its own step and the later
    // ones too.
    struct Step
    {
        const char* partEvent;
        bool highlighted;
        std::vector<std::string> events;
        std::vector<std::string> sounds;
    };
    // The hover count goes 1, 2, 1, 0. Just the changes from 0 to 1 and from 1 to 0 switch the
    // highlight and report, so passing from one part to another causes no flicker and no second
    // sound. Mouse-out is silent, and an unknown text changes nothing.
    const Step steps[] = {
        {"MouseOver", true, {"over"}, {"UIMenuHover"}},
        {"MouseOver", true, {"over"}, {"UIMenuHover"}},
        {"MouseOut", true, {"over"}, {"UIMenuHover"}},
        {"MouseOut", false, {"over", "out"}, {"UIMenuHover"}},
        {"Click", false, {"over", "out", "go"}, {"UIMenuHover", "UIMenuClick"}},
        {"Unknown", false, {"over", "out", "go"}, {"UIMenuHover", "UIMenuClick"}},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        // The button is called as a part reporting its text would call it. This allows two
        // mouse-overs in a row, which the template's single hoverable rect could not produce by
        // pointer moves.
        button->OnUIEvent(step.partEvent, button->GetChild("Background"));
        EXPECT_EQ(step.highlighted, button->IsHighlighted()) << "step " << index;
        EXPECT_EQ(step.events, m_owner.Texts()) << "step " << index;
        EXPECT_EQ(step.sounds, m_sounds) << "step " << index;
        ++index;
    }
    ExpectColour(Swatch(0, 1), button->GetChild("Background")->GetColour(), "back to normal");
}

// Colour follows a priority: disabled over selected over highlighted. Sounds and reports are
// separate matters, since a state that silences the button does not stop its events from reaching
// the owner.
TEST_F(TemplatedWidgetTest, SelectedAndDisabledButtonsKeepQuietButStillReport)
{
    SetConstant("InplaceButtonWidgetFile", "button.svg");
    auto* button = new CUIInplaceButton(&m_root, "");
    m_root.AddChild(button, "b");
    button->SetEventHandler(UIE_ONCLICK, "go");
    button->SetEventHandler(UIE_ONMOUSEOUT, "out");

    button->SetSelected(true);
    ExpectColour(Swatch(2, 1), button->GetChild("Background")->GetColour(), "selected");
    // This test sets no mouse-over handler, so the owner hears nothing here and the first text it
    // records is the mouse-out caused by disabling.
    button->OnUIEvent("MouseOver", nullptr);
    EXPECT_TRUE(button->IsHighlighted());
    EXPECT_TRUE(m_sounds.empty()) << "a selected button plays no hover sound";
    ExpectColour(Swatch(2, 1), button->GetChild("Background")->GetColour(), "selected wins over highlighted");

    // Disabling under the pointer reports the mouse-out at once and blocks input.
    button->SetDisabled(true);
    EXPECT_EQ(std::vector<std::string>{"out"}, m_owner.Texts());
    EXPECT_TRUE(button->GetIgnoreInput());
    ExpectColour(Swatch(3, 2), button->GetChild("Outline")->GetColour(), "disabled outline");
    // Ignoring input does not stop a text handed straight to OnUIEvent: the click is still
    // reported, just without its sound. Callers that do this to a disabled button must expect the
    // event.
    button->OnUIEvent("Click", nullptr);
    EXPECT_TRUE(m_sounds.empty()) << "a disabled button plays no click sound";
    EXPECT_EQ((std::vector<std::string>{"out", "go"}), m_owner.Texts());
}

TEST_F(TemplatedWidgetTest, AFlagSetToItsValueDoesNotRecolour)
{
    SetConstant("InplaceButtonWidgetFile", "button.svg");
    auto* button = new CUIInplaceButton(&m_root, "");
    m_root.AddChild(button, "b");
    CUIElement* background = button->GetChild("Background");
    // White matches no swatch of the template, so any recolouring by the three setters below would
    // show. Each is given the value its flag already has.
    background->SetColour(CColour(1.0f, 1.0f, 1.0f, 1.0f));
    button->SetHighlighted(false);
    button->SetSelected(false);
    button->SetDisabled(false);
    ExpectColour(CColour(1.0f, 1.0f, 1.0f, 1.0f), background->GetColour(), "untouched");
    // A real change does recolour, replacing the white with the highlighted background swatch (32,
    // 32, 0).
    button->SetHighlighted(true);
    ExpectColour(Swatch(1, 1), background->GetColour(), "highlighted");
}

// Pointer input reaches the parts through the button, which turns their
// texts into its own.
TEST_F(TemplatedWidgetTest, PointerOnTheTemplatePartsDrivesTheButton)
{
    // Follows the whole path: the root passes the point to the button, the Background part answers
    // with its text MouseOver, and the button turns that into its own "over". The click is
    // reported on the press; no release is sent.
    SetConstant("InplaceButtonWidgetFile", "button.svg");
    auto* button = new CUIInplaceButton(&m_root, "");
    m_root.AddChild(button, "b");
    button->SetEventHandler(UIE_ONCLICK, "go");
    button->SetEventHandler(UIE_ONMOUSEOVER, "over");

    // The template's 200 x 40 page: the background covers y 0..40.
    m_root.DispatchMouseMove(vect2f(100.0f, 20.0f));
    EXPECT_TRUE(button->IsHighlighted());
    m_root.DispatchMouseButton(0, vect2f(100.0f, 20.0f), true);
    EXPECT_EQ((std::vector<std::string>{"over", "go"}), m_owner.Texts());
    // The point lies outside every part, but the move must still get through to the background, or
    // it would never send MouseOut and the highlight would stick.
    m_root.DispatchMouseMove(vect2f(500.0f, 500.0f));
    EXPECT_FALSE(button->IsHighlighted());

    // Disabled: the parts still learn where the pointer went, but nothing is taken.
    button->SetDisabled(true);
    // Both calls go to the button itself, so the false is its own answer and not the root's.
    EXPECT_FALSE(button->OnMouseMove(vect2f(100.0f, 20.0f)));
    EXPECT_FALSE(button->OnMouseButton(0, vect2f(100.0f, 20.0f), true));
}

TEST_F(TemplatedWidgetTest, ListItemsReportWithSoundsAndFollowTheirOffset)
{
    SetConstant("ListitemWidgetFile", "button.svg");
    auto* item = new CUIListItem(&m_root, "");
    m_root.AddChild(item, "i");
    item->SetEventHandler(UIE_ONCLICK, "pick");
    item->SetEventHandler(UIE_ONMOUSEOVER, "over");
    item->SetEventHandler(UIE_ONMOUSEOUT, "out");
    // The 200 x 40 page moved by (300, 100) must report x 300 to 500 and y 100 to 140. The later
    // point (400, 120) is (100, 20) once the offset is taken off, which lies inside the
    // background.
    item->SetPosition(vect2f(300.0f, 100.0f));

    const rectf bounds = item->GetBounds();
    EXPECT_FLOAT_EQ(300.0f, bounds.minX);
    EXPECT_FLOAT_EQ(500.0f, bounds.maxX);
    EXPECT_FLOAT_EQ(100.0f, bounds.minY);
    EXPECT_FLOAT_EQ(140.0f, bounds.maxY);

    // A point in the item's own coordinates would miss; the offset one hits.
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(100.0f, 20.0f), true));
    m_root.DispatchMouseMove(vect2f(400.0f, 120.0f));
    EXPECT_TRUE(item->IsHighlighted());
    m_root.DispatchMouseButton(0, vect2f(400.0f, 120.0f), true);
    item->SetSelected(true);
    ExpectColour(Swatch(2, 1), item->GetChild("Background")->GetColour(), "selected background");
    // Unlike the in-place button, a list item keeps no hover count. This second mouse-over is
    // reported although the item is already highlighted, and the single mouse-out that follows
    // ends the highlight after two overs.
    item->OnUIEvent("MouseOver", nullptr);
    item->OnUIEvent("MouseOut", nullptr);
    EXPECT_FALSE(item->IsHighlighted());
    EXPECT_EQ((std::vector<std::string>{"over", "pick", "over", "out"}), m_owner.Texts());
    // The second hover came while selected: no sound for it.
    EXPECT_EQ((std::vector<std::string>{"UIMenuHover", "UIMenuClick"}), m_sounds);
}

TEST_F(TemplatedWidgetTest, ExtenderButtonTogglesItsPanelAndReportsNoBounds)
{
    // Holds swatches for the text alone, in three states and without a Disabled one, which is also
    // what the game's extender template is checked for further down.
    m_dir.Write("extender.svg",
                std::string(kSvgHead) +
                    "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n"
                    "    <rect inkscape:label=\"NormalText\" style=\"fill:#100000\" />\n"
                    "    <rect inkscape:label=\"HighlightedText\" style=\"fill:#200000\" />\n"
                    "    <rect inkscape:label=\"SelectedText\" style=\"fill:#300000\" />\n"
                    "  </g>\n"
                    "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                    "    <rect inkscape:label=\"Rect\" x=\"0\" y=\"0\" width=\"200\" height=\"20\" "
                    "onclick=\"RectClick\" />\n"
                    "    <rect inkscape:label=\"Extender\" x=\"0\" y=\"20\" width=\"200\" "
                    "height=\"20\" />\n"
                    "    <rect inkscape:label=\"Text\" x=\"0\" y=\"0\" width=\"50\" height=\"20\" "
                    "onmouseover=\"TextMouseOver\" onmouseout=\"TextMouseOut\" />\n"
                    "  </g>\n</svg>\n");
    SetConstant("ExtenderButtonWidgetFile", "extender.svg");
    auto* button = new CUIExtenderButton(&m_root);
    m_root.AddChild(button, "e");
    button->SetEventHandler(UIE_ONCLICK, "toggled");
    // With this offset the press at (150, 80) is (100, 30) in the button's own coordinates: inside
    // Rect at y 20 to 40, clear of the panel below it and of Text, which ends at x 50.
    button->SetPosition(vect2f(50.0f, 50.0f));

    EXPECT_FALSE(button->GetChild("Extender")->IsVisible());
    // The bounds have no size, yet the press below is still taken. Layout or hit-test code
    // therefore cannot use them to find where this button is.
    const rectf bounds = button->GetBounds();
    EXPECT_EQ(0.0f, bounds.GetWidth());
    EXPECT_EQ(0.0f, bounds.GetHeight());
    ExpectColour(CColour(16, 0, 0, 255), button->GetChild("Text")->GetColour(), "normal text");

    // The click rectangle is the template's top 20 units: y 20..40, moved by the offset.
    m_root.DispatchMouseButton(0, vect2f(150.0f, 80.0f), true);
    EXPECT_TRUE(button->IsSelected());
    EXPECT_TRUE(button->GetChild("Extender")->IsVisible());
    ExpectColour(CColour(48, 0, 0, 255), button->GetChild("Text")->GetColour(), "selected text");
    // The second toggle closes the panel and reports again. It also ends the selected state, which
    // lets the hover below show the highlighted colour.
    button->OnUIEvent("RectClick", nullptr);
    EXPECT_FALSE(button->GetChild("Extender")->IsVisible());
    EXPECT_EQ((std::vector<std::string>{"toggled", "toggled"}), m_owner.Texts());

    button->OnUIEvent("TextMouseOver", nullptr);
    ExpectColour(CColour(32, 0, 0, 255), button->GetChild("Text")->GetColour(), "highlighted text");
    EXPECT_TRUE(m_sounds.empty()) << "the extender button is silent";
}
} // namespace

namespace
{
// The game's own template drawings: every style a constant names loads, with
// the parts its widget colours and a swatch for every state and part.
TEST(GameWidgetTemplates, EveryStyleLoadsItsPartsAndSwatches)
{
    // Without the fixture, this test makes its own alias and owner. The alias must exist before
    // the include file is loaded, since that path starts with ROOT, and the constants must be
    // loaded before the widgets look them up.
    CAliasScope root("ROOT", KRELVANE_GAME_DIR);
    CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
    uitest::CRecordingProxy owner;
    CUIParent screen(&owner);
    // Disabled is left out because not every widget is checked for it; the in-place button's
    // DisabledText is tested separately below.
    const std::vector<const char*> states = {"Normal", "Highlighted", "Selected"};
    // An unknown swatch name yields a fallback colour rather than an error, so the test fetches
    // that colour first. A swatch counts as present when at least one channel differs from it; one
    // drawn in exactly the fallback colour would be taken for missing.
    const CColour missing = screen.GetSwatchColour("no such swatch");
    auto expectSwatches =
        [&](CUIParent& widget, const std::vector<const char*>& parts, const std::string& what)
    {
        for (const char* state : states)
        {
            for (const char* part : parts)
            {
                const CColour c = widget.GetSwatchColour(std::string(state) + part);
                EXPECT_FALSE(c.r == missing.r && c.g == missing.g && c.b == missing.b && c.a == missing.a)
                    << what << ": no swatch " << state << part;
            }
        }
    };

    // These eight styles lead to eight different constants in the table of the first test, so each
    // list item drawing is loaded once.
    for (const char* style : {"", "Gray", "Small", "SmallShort", "SmallStubby", "Toggle", "Button", "Light"})
    {
        auto* item = new CUIListItem(&screen, style);
        screen.AddChild(item, "");
        const std::string what = std::string("list item '") + style + "'";
        EXPECT_NE(nullptr, item->GetChild("Text")->ToCUITextRect()) << what;
        EXPECT_NE(nullptr, item->GetChild("Background")->ToCUIRectangle()) << what;
        EXPECT_NE(nullptr, item->GetChild("Outline")->ToCUIRectangle()) << what;
        expectSwatches(*item, {"Text", "Background", "Outline"}, what);
    }
    auto* button = new CUIInplaceButton(&screen, "");
    screen.AddChild(button, "");
    EXPECT_NE(nullptr, button->GetChild("Text")->ToCUITextRect());
    EXPECT_NE(nullptr, button->GetChild("Background")->ToCUIRectangle());
    EXPECT_NE(nullptr, button->GetChild("Outline")->ToCUIRectangle());
    expectSwatches(*button, {"Text", "Background", "Outline"}, "menu button");
    // Compares red alone, so this swatch has to differ from the fallback colour in that channel.
    EXPECT_NE(missing.r, button->GetSwatchColour("DisabledText").r);

    auto* extender = new CUIExtenderButton(&screen);
    screen.AddChild(extender, "");
    EXPECT_NE(nullptr, extender->GetChild("Text")->ToCUITextRect());
    EXPECT_NE(nullptr, extender->GetChild("Extender")->ToCUIRectangle());
    // The extender button acts on this exact text to toggle its panel, so a drawing that sends
    // another one would load well but never open.
    EXPECT_EQ("RectClick", extender->GetChild("Rect")->GetEventHandler(UIE_ONCLICK));
    expectSwatches(*extender, {"Text"}, "extender button");

    // Other tests in this process expect no template constants.
    for (const char* constant :
         {"InplaceButtonWidgetFile", "ListitemWidgetFile", "ListitemSWidgetFile", "ListitemDWidgetFile",
          "ListitemSS2WidgetFile", "ListitemSS1WidgetFile", "ListitemTWidgetFile", "ListitemBWidgetFile",
          "ListitemLWidgetFile", "ExtenderButtonWidgetFile"})
    {
        // There is no TearDown to do this. The checks above are EXPECTs, which do not leave the
        // test when they fail, so the reset still runs after a failed comparison.
        CConstantManager::GetInstance().SetString(constant, "");
    }
}
} // namespace
