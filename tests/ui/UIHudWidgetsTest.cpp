/*
 * Tests the marine tab, the mutation list and the objectives list through their state: colours,
 * rectangles, texts and visibility. Small SVG templates built as strings are written to a
 * temporary directory, and string constants name them, so a constant has to be set before the
 * widget that loads it is made. Swatch colours encode a state and a part as numbers, which lets a
 * colour check tell exactly which swatch was applied. Mouse input goes in through the shared root
 * and comes out as texts recorded by its owner. The last test leaves the fixture aside and loads
 * the game's own templates, checking that the parts and swatches are there.
 */
#include "ui/StatTrackerReader.h"
#include "ui/UIBitmap.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UIMutationNote.h"
#include "ui/UIMutationTip.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

#include "engine/ConstantManager.h"

#include "UITestSprites.h"
#include "support/AliasScope.h"
#include "support/fakes/FakeStatTrackerReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Starts a template: the XML prolog and an opening svg tag of the given size. The tag is left
// open, so a caller has to append the layers and the closing tag itself. The return copies the
// local buffer into a string.
std::string Open(int width, int height)
{
    char head[512];
    std::snprintf(head, sizeof head,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"%d\" height=\"%d\" "
                  "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                  "xmlns=\"http://www.w3.org/2000/svg\">\n",
                  width, height);
    return head;
}

// A swatch per state and part: the state's number in red, the part's in
// green, so a colour says which swatch it came from.
std::string Swatches(const std::vector<std::string>& states, const std::vector<std::string>& parts)
{
    std::string out = "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n";
    for (size_t s = 0; s < states.size(); ++s)
    {
        for (size_t p = 0; p < parts.size(); ++p)
        {
            // Eight characters hold "#", six hex digits and the terminator. State 1 with part 2
            // gives "#203000". Numbers up to 14 fit, since 15 * 16 = 240 is still two digits; one
            // more would give 256, a third digit, and the colour would be cut short.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x00", static_cast<int>(s + 1) * 16,
                          static_cast<int>(p + 1) * 16);
            out +=
                "    <rect inkscape:label=\"" + states[s] + parts[p] + "\" style=\"fill:" + fill + "\" />\n";
        }
    }
    return out + "  </g>\n";
}

// The colour that Swatches() wrote for the same pair of indices: Swatch(1, 2) is 32, 48, 0,
// matching "#203000". The two formulas have to change together.
CColour Swatch(int state, int part)
{
    return CColour((state + 1) * 16, (part + 1) * 16, 0, 255);
}

// Compares red and green only, because these two channels carry the state and the part. A wrong
// red means the wrong state, a wrong green the wrong part.
void ExpectColour(const CColour& expected, const CColour& actual, const std::string& what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
}

// The position in this list is the state number given to Swatch(), so reordering it changes what
// the tests expect: 0 is normal, 1 selected, 2 dead.
const std::vector<std::string> kTabStates = {"Normal", "Selected", "Dead"};
// The order matters here as well. The first four are child elements of the tab with a colour of
// their own; the last three are named colours held by the "Bar" child. The state check in the
// death test splits the list at index 4.
const std::vector<std::string> kTabParts = {"Background", "Foreground", "Icon",         "Text",
                                            "BarBack",    "BarSolid",   "BarTransition"};

// A tab of 160 x 60: a clickable body, the icon at the left, ten pips of the
// 16-wide "Square" one pitch apart along the bottom.
std::string MarineTabTemplate()
{
    // The parts lying over the body are marked ignoreinput=true, so the body's own onclick and
    // onactivate are what the mouse reaches. The bar's 160 units divided by the sprite's 16 make
    // the ten pips that the health bar test counts on.
    return Open(160, 60) + Swatches(kTabStates, kTabParts) +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <path inkscape:label=\"Background\" d=\"M 0,0 160,0 160,60 0,60 Z\" onclick=\"Click\" "
           "onactivate=\"DblClick\" />\n"
           "    <rect inkscape:label=\"Foreground\" x=\"0\" y=\"0\" width=\"160\" height=\"2\">"
           "<desc>ignoreinput=true</desc></rect>\n"
           "    <rect inkscape:label=\"Icon\" x=\"10\" y=\"4\" width=\"30\" height=\"30\">"
           "<desc>CUIBitmap ignoreinput=true</desc></rect>\n"
           "    <text inkscape:label=\"Text\" x=\"50\" "
           "y=\"20\"><desc>ignoreinput=true</desc><tspan>-</tspan></text>\n"
           "    <rect inkscape:label=\"Bar\" x=\"0\" y=\"40\" width=\"160\" height=\"16\" "
           "qz-spritename=\"Square\">"
           "<desc>CUICounterDisplay pctOffset=1 fillwidth=true ignoreinput=true</desc></rect>\n"
           "  </g>\n</svg>\n";
}

// Parts of the wrong kinds: an "Icon" that is no picture, no "Bar" at all.
std::string BareTabTemplate()
{
    // There are no swatches and no "Background" either. The "Icon" rectangle lacks the CUIBitmap
    // description, which is what makes it a plain shape instead of a picture.
    return Open(100, 40) + "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                           "    <rect inkscape:label=\"Icon\" x=\"0\" y=\"0\" width=\"30\" height=\"30\" />\n"
                           "    <text inkscape:label=\"Text\" x=\"40\" y=\"20\"><tspan>-</tspan></text>\n"
                           "  </g>\n</svg>\n";
}

// A note of 20 x 20 with its icon inset by 2 on each side, so the icon spans 2..18. The icon alone
// has the mouse handlers, while the background ignores input. The part order, "Icon" before
// "Background", fixes the swatch numbers: Swatch(0, 0) is the normal icon and Swatch(1, 1) the
// highlighted background.
std::string NoteTemplate()
{
    return Open(20, 20) + Swatches({"Normal", "Highlighted"}, {"Icon", "Background"}) +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Background\" x=\"0\" y=\"0\" width=\"20\" height=\"20\">"
           "<desc>ignoreinput=true</desc></rect>\n"
           "    <rect inkscape:label=\"Icon\" x=\"2\" y=\"2\" width=\"16\" height=\"16\" "
           "onmouseover=\"IconMouseOver\" "
           "onmouseout=\"IconMouseOut\" onclick=\"IconClick\"><desc>CUIBitmap</desc></rect>\n"
           "    <rect inkscape:label=\"Tip\" x=\"0\" y=\"20\" width=\"20\" height=\"4\" />\n"
           "  </g>\n</svg>\n";
}

// The two text parts that the list fills from the hovered mutation: its title goes to "TipHeader",
// its description to "TipText".
std::string TipTemplate()
{
    return Open(100, 40) + "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                           "    <text inkscape:label=\"TipHeader\" x=\"0\" y=\"15\"><tspan>-</tspan></text>\n"
                           "    <text inkscape:label=\"TipText\" x=\"0\" y=\"35\"><tspan>-</tspan></text>\n"
                           "  </g>\n</svg>\n";
}

// Three notes in a row (ids from the list, x 0, 30, 60 once placed) and the
// tip below them with its two named positions.
std::string ListTemplate()
{
    std::string out = Open(100, 80) + "  <g inkscape:label=\"Notes\" inkscape:groupmode=\"layer\">\n";
    // The notes start with visible=false, which is how Shown() tells an unused note from one that
    // holds a mutation. Each is itself a widget with a template, so the note and tip constants
    // must be set before a list is made.
    for (int i = 0; i < 3; ++i)
    {
        out += "    <rect inkscape:label=\"N" + std::to_string(i) + "\" x=\"" + std::to_string(i * 30) +
               "\" y=\"0\" width=\"20\" height=\"20\" onmouseover=\"MutationMouseOver\" "
               "onmouseout=\"MutationMouseOut\"><desc>class=CUIMutationNote visible=false</desc></rect>\n";
    }
    return out + "    <rect inkscape:label=\"Tip\" x=\"0\" y=\"40\" width=\"100\" height=\"40\">"
                 "<desc>class=CUIMutationTip tpos(normal)={0,0} tpos(shifted)={0,30}</desc></rect>\n"
                 "  </g>\n</svg>\n";
}

// Indices into these two lists are the swatch numbers of a line: Swatch(0, 2) is the normal text,
// Swatch(1, 1) the completed closed box.
const std::vector<std::string> kLineStates = {"Normal", "Completed"};
const std::vector<std::string> kLineParts = {"CBOpen", "CBClosed", "Text"};

// A line 200 x 20: its frame spans x 0..200, y 0..20 once placed, whatever
// its text measures.
std::string LineTemplate()
{
    // The open and closed boxes share the same 20 x 20 place, so a line should show one of them at
    // a time. The frame fixes the height at 20, and the stacking test's arithmetic rests on that
    // number.
    return Open(200, 20) + Swatches(kLineStates, kLineParts) +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Frame\" x=\"0\" y=\"0\" width=\"200\" height=\"20\" />\n"
           "    <rect inkscape:label=\"CBOpen\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" />\n"
           "    <rect inkscape:label=\"CBClosed\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" />\n"
           "    <rect inkscape:label=\"Text\" x=\"24\" y=\"4\" width=\"170\" "
           "height=\"12\"><desc>textrect</desc></rect>\n"
           "  </g>\n</svg>\n";
}

// A box 220 x 40 whose inner area starts 10 in from the left, 6 from the
// right, 4 from the top and 8 from the bottom; a spacer 5 high.
std::string ObjectivesTemplate()
{
    // The margins follow from the two rectangles. Across, the inner one ends at 10 + 204 = 214 of
    // 220, leaving 6; down, it ends at 4 + 28 = 32 of 40, leaving 8.
    return Open(220, 40) +
           "  <g inkscape:label=\"Box\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Background\" x=\"0\" y=\"0\" width=\"220\" height=\"40\" />\n"
           "    <rect inkscape:label=\"InnerRect\" x=\"10\" y=\"4\" width=\"204\" height=\"28\" />\n"
           "    <rect inkscape:label=\"SpacerRect\" x=\"0\" y=\"40\" width=\"5\" height=\"5\" />\n"
           "  </g>\n</svg>\n";
}

// Gives a test one template per widget and the constants that name them. The root, its recording
// owner and the temporary directory come from the base class.
class HudWidgetsTest : public uitest::CSpriteTest
{
protected:
    void SetUp() override
    {
        uitest::CSpriteTest::SetUp();
        // Keyed by the constant's name, which also serves as the file name. All six are set up for
        // every test because the widgets nest: a list brings in notes and a tip, an objectives box
        // its lines.
        const std::map<std::string, std::string> templates = {
            {"MarineTabWidgetFile", MarineTabTemplate()}, {"MutationNoteWidgetFile", NoteTemplate()},
            {"MutationTipWidgetFile", TipTemplate()},     {"MutationListWidgetFile", ListTemplate()},
            {"ObjectiveLineWidgetFile", LineTemplate()},  {"ObjectivesListWidgetFile", ObjectivesTemplate()},
        };
        for (const auto& entry : templates)
        {
            const std::string file = entry.first + ".svg";
            m_dir.Write(file, entry.second);
            SetConstant(entry.first, file);
        }
    }
    // Clears the widgets first, while the constants and the base class's set-up are still in
    // place, and hands over to the base class last.
    void TearDown() override
    {
        m_root.Clear();
        // The constants live in a singleton that outlasts the test, so whatever was set is reset
        // here. A name that a test set a second time is listed twice and simply reset twice.
        for (const std::string& name : m_constants)
        {
            CConstantManager::GetInstance().SetString(name, "");
        }
        uitest::CSpriteTest::TearDown();
    }
    // Sets a constant and remembers its name for TearDown(). A test that swaps a template must go
    // through here and do so before it adds the widget.
    void SetConstant(const std::string& name, const std::string& value)
    {
        CConstantManager::GetInstance().SetString(name, value);
        m_constants.push_back(name);
    }
    // Makes a widget under the root and registers it by name. The root takes it over: no test
    // deletes the pointer, and it should not be used after the root has been cleared.
    template <typename Widget> Widget* Add(const std::string& name)
    {
        auto* widget = new Widget(&m_root);
        m_root.AddChild(widget, name);
        return widget;
    }
    static std::string Text(CUIParent& parts, const char* part)
    {
        CUITextRect* text = parts.GetChild(part)->ToCUITextRect();
        return text != nullptr ? text->GetText() : std::string("<none>");
    }

    // The directory is a base class member, so it exists before this alias takes its path and is
    // destroyed after the alias is gone.
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    // Names set through SetConstant(), repeats included; TearDown() walks them.
    std::vector<std::string> m_constants;
};

// --- marine tab ------------------------------------------------------------------------------------

TEST_F(HudWidgetsTest, TheHealthBarSplitsItsPipsIntoSolidTransitionAndBack)
{
    CUIMarineTab* tab = Add<CUIMarineTab>("tab");
    CUICounterDisplay* bar = tab->GetChild("Bar")->ToCUICounterDisplay();
    ASSERT_NE(nullptr, bar);
    // The expected counts below are tenths of the bar, so they hold only while it has ten pips.
    ASSERT_EQ(10, bar->GetCount());
    // With ten pips, 0.55 fills 5.5 of them. The filled part rounds up to 6, and 0.5 solid gives
    // exactly 5, which leaves one pip in transition.
    const struct
    {
        float filled;
        float solid;
        int lit;
        int solidPips;
    } cases[] = {
        // Equal fractions round both up: no stray transition pip at 55 %.
        {0.55f, 0.55f, 6, 6},
        // Damage still in the tally: the solid part rounds down.
        {0.55f, 0.5f, 6, 5},
        {1.0f, 1.0f, 10, 10},
        {1.0f, 0.0f, 10, 0},
        {0.0f, 0.0f, 0, 0},
        // A dead marine's respawn a third of the way: transition pips only.
        {0.3f, 0.0f, 3, 0},
    };
    // One tab takes the cases in turn, so the counts have to fall as well as rise: the lit pips go
    // 6, 6, 10, 10, 0, 3 and the solid ones 6, 5, 10, 0, 0, 0.
    for (const auto& c : cases)
    {
        tab->SetHealthBar(c.filled, c.solid);
        EXPECT_EQ(c.lit, bar->GetFilled()) << c.filled << " / " << c.solid;
        EXPECT_EQ(c.solidPips, bar->GetSolid()) << c.filled << " / " << c.solid;
    }
}

// Walks one tab from new to selected, dead, dead with a selection attempt, and alive again,
// checking all seven part colours at each stop.
TEST_F(HudWidgetsTest, DeathClearsTheSelectionAndWinsOverIt)
{
    CUIMarineTab* tab = Add<CUIMarineTab>("tab");
    auto expectState = [&](int state, const std::string& what)
    {
        for (int p = 0; p < 4; ++p)
        {
            ExpectColour(Swatch(state, p), tab->GetChild(kTabParts[p])->GetColour(),
                         what + " " + kTabParts[p]);
        }
        CUIElement* bar = tab->GetChild("Bar");
        // The bar's parts are not elements of their own, so their colours are read from the bar by
        // name and not from children of the tab.
        for (int p = 4; p < 7; ++p)
        {
            ExpectColour(Swatch(state, p), bar->GetNamedColour(kTabParts[p]), what + " " + kTabParts[p]);
        }
    };
    expectState(0, "new");
    tab->SetSelected(true);
    expectState(1, "selected");
    tab->SetDead(true);
    // Dying has to drop the selection itself; nothing here deselects the tab before this check.
    EXPECT_FALSE(tab->IsSelected());
    expectState(2, "dead");
    tab->SetSelected(true);
    EXPECT_STREQ("Dead", tab->GetStateName()) << "a dead tab cannot look selected";
    expectState(2, "dead and selected");
    // Both calls are needed to get back to state 0: the selection asked for during death is
    // withdrawn before the tab revives.
    tab->SetSelected(false);
    tab->SetDead(false);
    expectState(0, "alive again");
}

// The icon's place in the template is 30 x 30, while the "Wide" sprite makes it 64 x 32. Only the
// centre is kept: at 25 across the tab, the icon then spans -7..57 and so reaches past the tab's
// left edge.
TEST_F(HudWidgetsTest, SetInfoRefitsTheIconAroundItsCentreAndSetsTheText)
{
    CUIMarineTab* tab = Add<CUIMarineTab>("tab");
    CUIBitmap* icon = tab->GetChild("Icon")->ToCUIBitmap();
    ASSERT_NE(nullptr, icon);
    const vect2f centre = icon->GetRect().GetCentre();
    tab->SetInfo("SNIPER", "Wide");
    EXPECT_EQ("SNIPER", Text(*tab, "Text"));
    EXPECT_FLOAT_EQ(64.0f, icon->GetRect().GetWidth());
    EXPECT_FLOAT_EQ(32.0f, icon->GetRect().GetHeight());
    EXPECT_FLOAT_EQ(centre.x, icon->GetRect().GetCentre().x);
    EXPECT_FLOAT_EQ(centre.y, icon->GetRect().GetCentre().y);

    // Every call sets both again, the same text and sprite included.
    tab->GetChild("Text")->ToCUITextRect()->SetText("changed");
    // Text and rectangle are both spoilt from outside before the same call is repeated. A shortcut
    // in SetInfo() that skipped unchanged arguments would leave them spoilt and fail here.
    icon->SetRect(rectf(0.0f, 4.0f, 0.0f, 4.0f));
    tab->SetInfo("SNIPER", "Wide");
    EXPECT_EQ("SNIPER", Text(*tab, "Text"));
    EXPECT_FLOAT_EQ(64.0f, icon->GetRect().GetWidth());
}

TEST_F(HudWidgetsTest, ATabWithoutPictureOrBarStillTakesItsText)
{
    // The replacement gets a file name of its own, and the constant is pointed at it before the
    // tab is made, since the tab picks its template up on creation.
    m_dir.Write("bare_tab.svg", BareTabTemplate());
    SetConstant("MarineTabWidgetFile", "bare_tab.svg");
    CUIMarineTab* tab = Add<CUIMarineTab>("tab");
    const rectf before = tab->GetChild("Icon")->GetBounds();
    // There is no bar to receive this, so the call must pass without effect. SetInfo() must
    // likewise leave the plain "Icon" at its size while still setting the text.
    tab->SetHealthBar(0.5f, 0.5f);
    tab->SetInfo("FLAME", "Wide");
    EXPECT_EQ("FLAME", Text(*tab, "Text"));
    EXPECT_FLOAT_EQ(before.GetWidth(), tab->GetChild("Icon")->GetBounds().GetWidth());
}

TEST_F(HudWidgetsTest, ClicksOnTheTabReportItsSelectAndFocusTexts)
{
    CUIMarineTab* tab = Add<CUIMarineTab>("tab");
    // The template is 160 x 60, so after the move the tab covers x 100..260 and y 200..260.
    tab->SetPosition(vect2f(100.0f, 200.0f));
    tab->SetEventHandler(UIE_ONCLICK, "MarineSelect:2");
    tab->SetEventHandler(UIE_ONACTIVATE, "MarineFocus:2");
    EXPECT_FLOAT_EQ(100.0f, tab->GetBounds().minX) << "bounds follow the offset";
    EXPECT_FLOAT_EQ(260.0f, tab->GetBounds().maxX);

    // In the tab's own coordinates this is (50, 30), well inside the body.
    const vect2f inside(150.0f, 230.0f);
    m_root.DispatchMouseButton(0, inside, true);
    m_root.DispatchMouseButton(0, inside, false);
    // A short step between two clicks at the same point. The second click then counts as the
    // activation and reports the focus text alone; a repeated select text would fail the exact
    // comparison below.
    m_root.Update(50);
    m_root.DispatchMouseButton(0, inside, true);
    m_root.DispatchMouseButton(0, inside, false);
    EXPECT_EQ((std::vector<std::string>{"MarineSelect:2", "MarineFocus:2"}), m_owner.Texts());
    m_root.DispatchMouseButton(0, vect2f(50.0f, 230.0f), true);
    EXPECT_EQ(2u, m_owner.Texts().size()) << "left of the moved tab";
}

// --- mutation list ---------------------------------------------------------------------------------

class MutationListTest : public HudWidgetsTest
{
protected:
    // The base class goes first because making the list already needs the template constants. A
    // missing tip fails fatally here, and the test body is then not run, so the tests can use the
    // pointer unchecked.
    void SetUp() override
    {
        HudWidgetsTest::SetUp();
        list = Add<CUIMutationList>("MutationList");
        tip = list->GetChild("Tip")->ToCUIMutationTip();
        ASSERT_NE(nullptr, tip);
    }
    // Title and description are built from the name, so a tip's texts show which mutation they
    // belong to.
    void Mutate(const std::string& name)
    {
        list->AddMutation(name, "Square", "TITLE " + name, "What " + name + " does.");
    }
    // The names on the visible notes, in child order.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        // A visible note's id is an index into the list's entries, which is how the note leads
        // back to its name. The tip is a child too and is skipped by the kind check.
        for (CUIElement* child : list->GetChildren())
        {
            if (child->ToCUIMutationNote() && child->IsVisible())
            {
                names.push_back(list->GetEntries()[child->GetId()].name);
            }
        }
        return names;
    }
    CUIMutationList* list = nullptr;
    CUIMutationTip* tip = nullptr;
};

// Three notes serve four mutations, so the fourth has an entry but no note. Removing the second
// then frees the middle note, and that place is what the order of names checks.
TEST_F(MutationListTest, NotesFillInOrderAndAFreedNoteTakesTheNextMutation)
{
    EXPECT_FALSE(tip->IsVisible()) << "the tip starts hidden";
    for (const char* name : {"ZU_A", "ZU_B", "ZU_C", "ZU_D"})
    {
        Mutate(name);
    }
    EXPECT_EQ((std::vector<std::string>{"ZU_A", "ZU_B", "ZU_C"}), Shown())
        << "the fourth is recorded without an icon";
    EXPECT_EQ(4u, list->GetEntries().size());
    EXPECT_EQ(nullptr, list->FindNote("ZU_D"));

    list->RemoveMutation("ZU_B");
    // Removing a name that was never added has to be harmless.
    list->RemoveMutation("ZU_NOT_THERE");
    EXPECT_EQ((std::vector<std::string>{"ZU_A", "ZU_C"}), Shown());
    Mutate("ZU_E");
    EXPECT_EQ((std::vector<std::string>{"ZU_A", "ZU_E", "ZU_C"}), Shown())
        << "the freed note goes to the next addition, not to the one recorded";
    // Entries stay in place when a mutation is removed, so indices do not shift: A to D took 0 to
    // 3, and E gets 4 although B is gone.
    EXPECT_EQ(4, list->FindNote("ZU_E")->GetId());

    // Added again after its removal, a mutation is found under its newer entry.
    list->RemoveMutation("ZU_A");
    // The old entry 0 still bears this name. The lookup must return the note of the new entry,
    // index 5, and not stop at the first match.
    Mutate("ZU_A");
    ASSERT_NE(nullptr, list->FindNote("ZU_A"));
    EXPECT_EQ(5, list->FindNote("ZU_A")->GetId());
}

// The threshold lies between five and six additions: the fifth still leaves the tip at its
// "shifted" position, the sixth moves it to the normal one at 0.
TEST_F(MutationListTest, TheTipSitsShiftedUntilASixthMutationCame)
{
    vect2f shifted;
    ASSERT_TRUE(tip->GetNamedPosition("shifted", shifted));
    // Each mutation ends as the next comes, so a note is always free; the
    // count of every mutation added decides, the removed ones included.
    for (int i = 1; i <= 6; ++i)
    {
        Mutate("ZU_" + std::to_string(i));
        const vect2f expected = i > 5 ? vect2f(0.0f, 0.0f) : shifted;
        EXPECT_FLOAT_EQ(expected.y, tip->GetOffset().y) << i << " mutations";
        // Removes the one before, so at most two notes are in use. The first pass asks for "ZU_0",
        // which was never added and is ignored.
        list->RemoveMutation("ZU_" + std::to_string(i - 1));
    }
}

// The pointer meets the icon first: its handler lights the note, and the note's own handler then
// tells the list to show the tip for that entry. Y runs upwards, so the first note, at the top of
// the list's 80 units, lies at y 60..80 and the pointer's 70 hits it.
TEST_F(MutationListTest, HoveringANoteShowsItsMutationUntilThePointerLeavesIt)
{
    Mutate("ZU_A");
    Mutate("ZU_B");
    CUIMutationNote* a = list->FindNote("ZU_A");
    CUIMutationNote* b = list->FindNote("ZU_B");

    // The pointer over the first note's icon (note at 0..20, icon 2..18).
    m_root.DispatchMouseMove(vect2f(10.0f, 70.0f));
    EXPECT_TRUE(a->IsHighlighted());
    ASSERT_TRUE(tip->IsVisible());
    EXPECT_EQ(0, list->GetTipIndex());
    EXPECT_EQ("TITLE ZU_A", Text(*tip, "TipHeader"));
    EXPECT_EQ("What ZU_A does.", Text(*tip, "TipText"));

    // Leaving another note changes nothing; leaving this one hides the tip.
    list->OnUIEvent("MutationMouseOut", b);
    EXPECT_TRUE(tip->IsVisible());
    // The notes end at x 80, so this point is off all of them.
    m_root.DispatchMouseMove(vect2f(95.0f, 5.0f));
    EXPECT_FALSE(a->IsHighlighted());
    EXPECT_FALSE(tip->IsVisible());
    // -1 stands for no tip showing; 0 is a real entry, so it cannot serve for that.
    EXPECT_EQ(-1, list->GetTipIndex());

    // A note whose id names no entry shows nothing.
    b->SetId(7);
    // Two mutations give the entries 0 and 1. An id of 7 lies past the end, so the list must check
    // the range before it reads an entry.
    list->OnUIEvent("MutationMouseOver", b);
    EXPECT_FALSE(tip->IsVisible());
}

// The tip refers to an entry by index, so it has to go when that mutation goes, even though no
// pointer has left the note. Removing any other mutation must leave it showing.
TEST_F(MutationListTest, RemovingTheMutationWhoseTipShowsHidesTheTip)
{
    Mutate("ZU_A");
    Mutate("ZU_B");
    list->OnUIEvent("MutationMouseOver", list->FindNote("ZU_B"));
    list->RemoveMutation("ZU_A");
    EXPECT_TRUE(tip->IsVisible()) << "another mutation's tip";
    list->RemoveMutation("ZU_B");
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(-1, list->GetTipIndex());
}

TEST_F(MutationListTest, ANoteLightsOnHoverAndKeepsItsIconRectangle)
{
    Mutate("ZU_A");
    CUIMutationNote* note = list->FindNote("ZU_A");
    ExpectColour(Swatch(0, 0), note->GetChild("Icon")->GetColour(), "normal icon");
    // The icon's event goes straight to the note, without a pointer or a list reaction, so only
    // the note's own lighting is under test.
    note->OnUIEvent("IconMouseOver", nullptr);
    ExpectColour(Swatch(1, 1), note->GetChild("Background")->GetColour(), "highlighted background");
    EXPECT_FALSE(note->GetChild("Tip")->IsVisible()) << "the note's own tip part stays hidden";
    CUIBitmap* icon = note->GetChild("Icon")->ToCUIBitmap();
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(CTextureManager::GetInstance().GetSprite("Square"), icon->GetSprite());
    EXPECT_FLOAT_EQ(16.0f, icon->GetRect().GetWidth());
    // "Square" is 16 wide, just like the icon's place, so the width check above could not reveal a
    // re-fit. The 64-wide sprite can.
    note->SetIcon("Wide");
    EXPECT_FLOAT_EQ(16.0f, icon->GetRect().GetWidth()) << "no re-fitting";
}

// --- objectives ------------------------------------------------------------------------------------

TEST_F(HudWidgetsTest, ALineShowsItsTrackersProgressAfterTheText)
{
    CFakeStatTrackerReader trackers;
    // Each tracker is a pair of progress and threshold. Two of them have a threshold of 0, which
    // is still shown as "/0".
    trackers.trackers = {{"hives", {3.0f, 5.0f}}, {"gold", {2.5f, 0.0f}}, {"odd", {7.0f, 0.0f}}};
    CUIObjectiveLine* line = Add<CUIObjectiveLine>("line");
    line->SetText("Destroy the hives");
    // Both numbers are divided by the resolution and rounded down: "hives" at 2 gives 3 / 2 = 1.5,
    // shown as 1, and 5 / 2 = 2.5, shown as 2.
    const struct
    {
        const IStatTrackerReader* reader;
        const char* tracker;
        float resolution;
        const char* shown;
    } cases[] = {
        {&trackers, "hives", 1.0f, "Destroy the hives (3/5)"},
        {&trackers, "hives", 2.0f, "Destroy the hives (1/2)"},
        // Unknown to the statistics: progress 0 and no finite threshold.
        {&trackers, "nobody", 1.0f, "Destroy the hives (0)"},
        {&trackers, "gold", 1.0f, "Destroy the hives (2/0)"},
        // A resolution of 0 would divide into infinities; it counts as 1.
        {&trackers, "odd", 0.0f, "Destroy the hives (7/0)"},
        {&trackers, "", 1.0f, "Destroy the hives"},
        {nullptr, "hives", 1.0f, "Destroy the hives"},
    };
    for (const auto& c : cases)
    {
        line->SetText("Destroy the hives");
        // The same line is reused, so each call replaces the tracker before it. The last two cases
        // depend on that: an empty name or a null reader must remove the progress that earlier
        // cases showed.
        line->SetTracker(c.reader, c.tracker, c.resolution);
        // The displayed text is checked after an update, the step in which the line reads its
        // tracker.
        m_root.Update(16);
        EXPECT_EQ(c.shown, Text(*line, "Text")) << "tracker '" << c.tracker << "' at " << c.resolution;
    }
}

// The two boxes swap visibility, and the colours move from the Normal swatches to the Completed
// ones.
TEST_F(HudWidgetsTest, CompletingALineTicksItsBoxAndRecolours)
{
    CUIObjectiveLine* line = Add<CUIObjectiveLine>("line");
    EXPECT_TRUE(line->GetChild("CBOpen")->IsVisible());
    EXPECT_FALSE(line->GetChild("CBClosed")->IsVisible());
    ExpectColour(Swatch(0, 2), line->GetChild("Text")->GetColour(), "normal text");
    line->SetCompleted(true);
    EXPECT_FALSE(line->GetChild("CBOpen")->IsVisible());
    EXPECT_TRUE(line->GetChild("CBClosed")->IsVisible());
    ExpectColour(Swatch(1, 1), line->GetChild("CBClosed")->GetColour(), "completed box");
    // The same value again still refreshes what a script changed meanwhile.
    line->GetChild("CBOpen")->SetVisible(true);
    line->SetCompleted(true);
    EXPECT_FALSE(line->GetChild("CBOpen")->IsVisible());
}

// Y runs upwards, so lines further down have smaller positions, and the box has to grow towards
// negative y while its top stays put.
TEST_F(HudWidgetsTest, LinesStackDownOneSpacerApartAndTheBoxFollowsThem)
{
    CUIObjectivesList* list = Add<CUIObjectivesList>("Objectives");
    // The inner area starts 10 in: the first line goes to (10, 0).
    EXPECT_FLOAT_EQ(10.0f, list->GetNextLinePosition().x);
    EXPECT_FLOAT_EQ(0.0f, list->GetNextLinePosition().y);

    list->AddObjectiveLine("a", "First", false);
    list->AddObjectiveLine("b", "Second", true);
    CUIObjectiveLine* first = list->FindLine("a");
    CUIObjectiveLine* second = list->FindLine("b");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // A line is also an ordinary child of the list, named with the prefix "#Obj:" before its key.
    EXPECT_EQ(first, list->GetChild("#Obj:a"));
    // Second line: 0 - 20 (the first line's height) - 5 (the spacer).
    EXPECT_FLOAT_EQ(-25.0f, second->GetPosition().y);
    EXPECT_TRUE(second->IsCompleted());
    // One more step of 20 for the line and 5 for the spacer: -25 - 25 = -50.
    EXPECT_FLOAT_EQ(-50.0f, list->GetNextLinePosition().y);

    // The box: lines x 10..210, y -25..20, grown by the margins 10, 6, 8, 4.
    const rectf box = list->GetChild("Background")->GetBounds();
    EXPECT_FLOAT_EQ(0.0f, box.minX);
    EXPECT_FLOAT_EQ(216.0f, box.maxX);
    EXPECT_FLOAT_EQ(-33.0f, box.minY);
    EXPECT_FLOAT_EQ(24.0f, box.maxY);

    list->SetObjectiveText("b", "Changed");
    list->SetObjectiveComplete("a", true);
    list->SetObjectiveText("missing", "nothing happens");
    // Read straight after the call, without an update: GetText() gives the line's own text, which
    // the tracker's progress is not part of.
    EXPECT_EQ("Changed", second->GetText());
    EXPECT_TRUE(first->IsCompleted());

    CFakeStatTrackerReader trackers;
    trackers.trackers = {{"kills", {4.0f, 10.0f}}};
    // The list keeps to the reader by pointer, so the fake must live through every update that
    // reads it. The key "a" picks the line, "kills" the tracker.
    list->SetStatManager(&trackers);
    list->SetObjectiveTracker("a", "kills", 1.0f);
    m_root.Update(16);
    EXPECT_EQ("First (4/10)", Text(*first, "Text"));
}

// With "InnerRect" and "SpacerRect" absent and a "Background" that is a text, the offsets and the
// gap count as 0 and the background is not resized. The line still comes from the usual template,
// 20 high.
TEST_F(HudWidgetsTest, ABoxWithoutItsRectanglesStartsAtTheOriginAndLeavesTheBackgroundAlone)
{
    m_dir.Write("plain.svg",
                Open(100, 20) +
                    "  <g inkscape:label=\"Box\" inkscape:groupmode=\"layer\">\n"
                    "    <text inkscape:label=\"Background\" x=\"0\" y=\"10\"><tspan>-</tspan></text>\n"
                    "  </g>\n</svg>\n");
    SetConstant("ObjectivesListWidgetFile", "plain.svg");
    CUIObjectivesList* list = Add<CUIObjectivesList>("Objectives");
    const rectf before = list->GetChild("Background")->GetBounds();
    list->AddObjectiveLine("a", "Only", false);
    m_root.Update(16);
    EXPECT_FLOAT_EQ(0.0f, list->FindLine("a")->GetPosition().x);
    EXPECT_FLOAT_EQ(0.0f, list->FindLine("a")->GetPosition().y);
    EXPECT_FLOAT_EQ(before.maxY, list->GetChild("Background")->GetBounds().maxY);
    // No spacer: the next line follows right under the first.
    EXPECT_FLOAT_EQ(-20.0f, list->GetNextLinePosition().y);
}
} // namespace

namespace
{
// The game's own drawings of these widgets: each loads with the parts its
// code reaches and a swatch for every state and part it colours.
TEST(GameHudWidgetTemplates, EachDrawingHasItsPartsAndSwatches)
{
    // This test has no fixture, so it sets up the alias, constants, owner and root itself. "ROOT"
    // now leads to the game's directory, and it must be in place before the constants file is
    // loaded through it.
    CAliasScope root("ROOT", KRELVANE_GAME_DIR);
    CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
    uitest::CRecordingProxy owner;
    CUIParent screen(&owner);
    // The colour returned for an unknown name, which is how a missing swatch is recognised below.
    // A real swatch of exactly this colour would be reported as missing too, so all four channels
    // are compared.
    const CColour missing = screen.GetSwatchColour("no such swatch");
    auto expectSwatches = [&](CUIParent& widget, const std::vector<std::string>& states,
                              const std::vector<std::string>& parts, const std::string& what)
    {
        for (const std::string& state : states)
        {
            for (const std::string& part : parts)
            {
                const CColour c = widget.GetSwatchColour(state + part);
                EXPECT_FALSE(c.r == missing.r && c.g == missing.g && c.b == missing.b && c.a == missing.a)
                    << what << ": no swatch " << state << part;
            }
        }
    };

    auto* tab = new CUIMarineTab(&screen);
    screen.AddChild(tab, "");
    EXPECT_NE(nullptr, tab->GetChild("Icon")->ToCUIBitmap());
    EXPECT_NE(nullptr, tab->GetChild("Text")->ToCUITextRect());
    EXPECT_NE(nullptr, tab->GetChild("Bar")->ToCUICounterDisplay());
    EXPECT_FALSE(tab->IsPlaceholder(tab->GetChild("Foreground")));
    EXPECT_EQ("Click", tab->GetChild("Background")->GetEventHandler(UIE_ONCLICK));
    EXPECT_EQ("DblClick", tab->GetChild("Background")->GetEventHandler(UIE_ONACTIVATE));
    expectSwatches(*tab, kTabStates, kTabParts, "marine tab");

    auto* list = new CUIMutationList(&screen);
    screen.AddChild(list, "");
    CUIMutationTip* tip = list->GetChild("Tip")->ToCUIMutationTip();
    ASSERT_NE(nullptr, tip);
    // Only receives the values; the test asks whether the names exist, not where they lead.
    vect2f position;
    EXPECT_TRUE(tip->GetNamedPosition("normal", position));
    EXPECT_TRUE(tip->GetNamedPosition("shifted", position));
    EXPECT_NE(nullptr, tip->GetChild("TipHeader")->ToCUITextRect());
    EXPECT_NE(nullptr, tip->GetChild("TipText")->ToCUITextRect());
    // Takes a note as the list itself loaded it, so the handlers set in the list's template and
    // the parts from the note's template are checked together.
    CUIMutationNote* note = list->FindFreeNote();
    ASSERT_NE(nullptr, note);
    EXPECT_EQ("MutationMouseOver", note->GetEventHandler(UIE_ONMOUSEOVER));
    EXPECT_EQ("MutationMouseOut", note->GetEventHandler(UIE_ONMOUSEOUT));
    EXPECT_NE(nullptr, note->GetChild("Icon")->ToCUIBitmap());
    EXPECT_EQ("IconMouseOver", note->GetChild("Icon")->GetEventHandler(UIE_ONMOUSEOVER));
    expectSwatches(*note, {"Normal", "Highlighted"}, {"Icon", "Background"}, "mutation note");

    auto* objectives = new CUIObjectivesList(&screen);
    screen.AddChild(objectives, "");
    EXPECT_NE(nullptr, objectives->GetChild("Background")->ToCUIRectangle());
    EXPECT_NE(nullptr, objectives->GetChild("InnerRect")->ToCUIRectangle());
    EXPECT_FALSE(objectives->IsPlaceholder(objectives->GetChild("SpacerRect")));
    // The box starts without lines, so one is added to get the line template loaded and open to
    // inspection.
    objectives->AddObjectiveLine("a", "Line", false);
    CUIObjectiveLine* line = objectives->FindLine("a");
    ASSERT_NE(nullptr, line);
    EXPECT_NE(nullptr, line->GetChild("Text")->ToCUITextRect());
    expectSwatches(*line, kLineStates, kLineParts, "objective line");

    // The widgets go before the constants that named their templates are reset.
    screen.Clear();
    // Other tests in this process expect no template constants.
    for (const char* constant :
         {"MarineTabWidgetFile", "MutationListWidgetFile", "MutationNoteWidgetFile", "MutationTipWidgetFile",
          "ObjectivesListWidgetFile", "ObjectiveLineWidgetFile"})
    {
        CConstantManager::GetInstance().SetString(constant, "");
    }
}
} // namespace
