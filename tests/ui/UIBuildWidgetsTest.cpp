/*
 * Checks the build button, the build menu and the button strip by building them from small SVG
 * templates, sending mouse events through the root and reading back colours, texts and reported
 * events. The fixture writes the templates to a temporary folder and points the widgets' template
 * constants at them, so both must be in place before a widget is created. Swatch colours encode
 * state and part as numbers, which lets a test tell from a part's colour which look was applied.
 * Events that reach the owner are compared with exact texts and senders, and sounds are recorded
 * by an observer. The audio engine and the constants are shared by the whole process, so the
 * fixture puts them back after a test.
 */
#include "ui/UIBitmap.h"
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIButtonStrip.h"
#include "ui/UITextRect.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "render/TextureManager.h"

#include "UITestSprites.h"
#include "support/AliasScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The order matters twice: the index is the state number that the swatch's red value encodes, and
// the name is the first half of the swatch's label, as in "SelectedText". The loops count to 5 by
// hand, so a new state needs them changed too.
const char* const kStates[] = {"Normal", "AltNormal", "Highlighted", "Selected", "Disabled"};
// The index gives the swatch's green value and the name the second half of its label. The same
// names are the labels of the template's parts, so ExpectPartColours can use them to find the
// children.
const char* const kParts[] = {"Icon", "Text", "TextIcon"};

// A swatch per state and part: the state's number in red, the part's in
// green, so a colour says which swatch it came from.
CColour Swatch(int state, int part)
{
    // The arithmetic has to match the fill written by Swatches, or the colour checks compare
    // unrelated values. "Selected" is state 3 and "Text" part 1, so red is 64 and green 32,
    // written there as #402000.
    return CColour((state + 1) * 16, (part + 1) * 16, 0, 255);
}

// Turns a state name into the number its swatch is built from. An unknown name gives -1, for which
// Swatch computes red 0; no swatch has that red, so a misspelt state fails the colour check
// instead of matching by accident.
int StateIndex(const std::string& state)
{
    for (int i = 0; i < 5; ++i)
    {
        if (state == kStates[i])
        {
            return i;
        }
    }
    return -1;
}

// Builds the layer holding one labelled rectangle per pair of state and part, 15 in all. The
// rectangles have no position or size, since only their fill matters here.
std::string Swatches()
{
    std::string out = "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n";
    for (int s = 0; s < 5; ++s)
    {
        for (int p = 0; p < 3; ++p)
        {
            // Exactly enough for '#', six hex digits and the terminator. The largest values are 80
            // and 48, so two digits per channel suffice.
            char fill[8];
            std::snprintf(fill, sizeof fill, "#%02x%02x00", (s + 1) * 16, (p + 1) * 16);
            out += std::string("    <rect inkscape:label=\"") + kStates[s] + kParts[p] +
                   "\" style=\"fill:" + fill + "\" />\n";
        }
    }
    return out + "  </g>\n";
}

// A printf format whose two %d take the width and height. It leaves the svg element open, so
// whoever uses Open must add the closing tag.
const char* const kSvgOpen = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg width=\"%d\" height=\"%d\" "
                             "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                             "xmlns=\"http://www.w3.org/2000/svg\">\n";

std::string Open(int width, int height)
{
    // The finished header is far shorter than this buffer; snprintf would cut a longer one short
    // without any error here, so check the size if the format grows.
    char head[512];
    std::snprintf(head, sizeof head, kSvgOpen, width, height);
    return head;
}

// A button of 40 x 50: the icon takes the top 40 x 40 (y 10..50 once
// flipped), the price text and its mark sit below.
std::string ButtonTemplate()
{
    // The Icon is the only part with mouse attributes, which is why the area below it takes no
    // click. Its desc makes it a CUIBitmap, while TextIcon stays a plain rectangle that only takes
    // a colour. SVG counts y downwards, so the icon's 0..40 in a drawing 50 high becomes 10..50.
    return Open(40, 50) + Swatches() +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Icon\" x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
           "onmouseover=\"IconMouseOver\" onmouseout=\"IconMouseOut\" onclick=\"IconClick\">"
           "<desc>CUIBitmap</desc></rect>\n"
           "    <rect inkscape:label=\"TextIcon\" x=\"0\" y=\"42\" width=\"6\" height=\"6\" />\n"
           "    <text inkscape:label=\"Text\" x=\"8\" y=\"50\"><tspan>0</tspan></text>\n"
           "  </g>\n</svg>\n";
}

// A button whose "Icon" is a plain rectangle, not a picture.
std::string RectIconButtonTemplate()
{
    // Besides the different icon kind, this template has no Text and no TextIcon at all, so it
    // also shows what a button does with a part its template lacks.
    return Open(40, 50) + Swatches() +
           "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
           "    <rect inkscape:label=\"Icon\" x=\"0\" y=\"0\" width=\"40\" height=\"40\" />\n"
           "  </g>\n</svg>\n";
}

// A menu of six hidden buttons in a row (x 0, 50, ..., 250; y 0..50 once
// flipped, the drawing being 300 x 150) and a panel above them.
std::string MenuTemplate()
{
    std::string out = Open(300, 150) + "  <g inkscape:label=\"Buttons\" inkscape:groupmode=\"layer\">\n";
    for (int i = 0; i < 6; ++i)
    {
        // A button sends these three event names to the menu, which reports them to its own owner
        // with the entry's name: a click as the bare name, hover as "TooltipOver:" or
        // "TooltipOut:" and the name. The buttons start hidden and AddButton reveals them one at a
        // time.
        out +=
            "    <rect inkscape:label=\"B" + std::to_string(i) + "\" x=\"" + std::to_string(i * 50) +
            "\" y=\"100\" width=\"40\" height=\"50\" onclick=\"ItemSelected\" onmouseover=\"ItemMouseOver\" "
            "onmouseout=\"ItemMouseOut\"><desc>class=CUIBuildButton visible=false</desc></rect>\n";
    }
    // These four labels are the ones the tests look up in the menu to read its panel. The panel's
    // icon lies at y 118..150 once flipped, well clear of the buttons, so a point between the two,
    // such as (200, 100), hovers nothing.
    return out + "  </g>\n  <g inkscape:label=\"Panel\" inkscape:groupmode=\"layer\">\n"
                 "    <rect inkscape:label=\"Icon\" x=\"0\" y=\"0\" width=\"32\" "
                 "height=\"32\"><desc>CUIBitmap</desc></rect>\n"
                 "    <text inkscape:label=\"TipHeader\" x=\"40\" y=\"20\"><tspan>-</tspan></text>\n"
                 "    <text inkscape:label=\"Text\" x=\"40\" y=\"40\"><tspan>-</tspan></text>\n"
                 "    <text inkscape:label=\"TipText\" x=\"40\" y=\"60\"><tspan>-</tspan></text>\n"
                 "  </g>\n</svg>\n";
}

// Base fixture for the tests that need real widgets. The temporary folder, the root and the
// recording owner are inherited; this class adds the templates, the constants that name them and
// the list of sounds heard.
class BuildWidgetsTest : public uitest::CSpriteTest
{
protected:
    // The base must be set up first. Files and constants follow before a test body runs, because
    // the widgets look up their template when the tests create them. The Purchase style gets the
    // same button template as the default style.
    void SetUp() override
    {
        uitest::CSpriteTest::SetUp();
        m_dir.Write("hud_button.svg", ButtonTemplate());
        m_dir.Write("hud_recticon.svg", RectIconButtonTemplate());
        m_dir.Write("hud_menu.svg", MenuTemplate());
        for (const char* name : {"BuildButtonWidgetFile", "PurchaseButtonWidgetFile"})
        {
            SetConstant(name, "hud_button.svg");
        }
        SetConstant("BuildMenuWidgetFile", "hud_menu.svg");
        // The lambda holds a pointer to this fixture while the engine outlives it, so TearDown has
        // to remove the observer.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
    }
    // Undoes SetUp in a fixed order: the observer goes first so nothing more is recorded, the
    // widgets go while the base fixture is still up, and then the constants are blanked so that
    // later tests don't find names of files in a folder that is gone.
    void TearDown() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        m_root.Clear();
        for (const std::string& name : m_constants)
        {
            CConstantManager::GetInstance().SetString(name, "");
        }
        uitest::CSpriteTest::TearDown();
    }
    // Set constants through this helper and not directly: it remembers the name, and TearDown
    // blanks only remembered names. Setting a name twice merely blanks it twice.
    void SetConstant(const std::string& name, const std::string& value)
    {
        CConstantManager::GetInstance().SetString(name, value);
        m_constants.push_back(name);
    }
    // The button is handed to the root, so callers must not delete it. Until it is moved it stands
    // at the origin, where its icon covers x 0..40 and y 10..50.
    CUIBuildButton* NewButton()
    {
        auto* button = new CUIBuildButton(&m_root, "");
        m_root.AddChild(button, "button");
        return button;
    }
    // Also handed to the root and placed at the origin, so button i has its icon at x from 50 * i
    // to 50 * i + 40 and y 10..50. Pointer positions in the menu tests are worked out from this.
    CUIBuildMenu* NewMenu()
    {
        auto* menu = new CUIBuildMenu(&m_root, "");
        m_root.AddChild(menu, "menu");
        return menu;
    }
    // Reads a panel text as the player would see it. The marker "<hidden>" keeps a hidden text
    // apart from a visible but empty one, a difference the panel tests depend on; a part that is
    // no text also gives the marker.
    static std::string PanelText(CUIBuildMenu* menu, const char* part)
    {
        CUITextRect* text = menu->GetChild(part)->ToCUITextRect();
        return text != nullptr && text->IsVisible() ? text->GetText() : std::string("<hidden>");
    }
    static CSprite* Sprite(const char* name) { return CTextureManager::GetInstance().GetSprite(name); }

    // The initialiser may use m_dir because base class members are constructed before those of
    // this class.
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    // Names of the sounds in the order they were played.
    std::vector<std::string> m_sounds;
    // Names given to SetConstant, kept for TearDown.
    std::vector<std::string> m_constants;
};

// Compares red and green only, since blue is 0 in all swatches. The text in what goes into the
// failure message to tell which step went wrong.
void ExpectPartColours(CUIBuildButton* button, const std::string& state, const std::string& what)
{
    const int s = StateIndex(state);
    for (int p = 0; p < 3; ++p)
    {
        const CColour expected = Swatch(s, p);
        const CColour actual = button->GetChild(kParts[p])->GetColour();
        EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what << " " << kParts[p];
        EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what << " " << kParts[p];
    }
}
} // namespace

// The match is on the whole string and its case: "research" and "Training " with a trailing space
// both fall back to the build constants. Buttons and menus know different styles, so Purchase
// changes only the button and Construction and Training only the menu.
TEST(BuildWidgetStyles, StylesChooseTheirTemplateConstantExactly)
{
    const struct
    {
        const char* style;
        const char* button;
        const char* menu;
    } cases[] = {
        {"", "BuildButtonWidgetFile", "BuildMenuWidgetFile"},
        {"Research", "ResearchButtonWidgetFile", "ResearchMenuWidgetFile"},
        {"research", "BuildButtonWidgetFile", "BuildMenuWidgetFile"},
        {"Command", "CommandButtonWidgetFile", "CommandMenuWidgetFile"},
        {"Purchase", "PurchaseButtonWidgetFile", "BuildMenuWidgetFile"},
        {"Construction", "BuildButtonWidgetFile", "ConstructionMenuWidgetFile"},
        {"Training", "BuildButtonWidgetFile", "TrainingMenuWidgetFile"},
        {"Training ", "BuildButtonWidgetFile", "BuildMenuWidgetFile"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.button, CUIBuildButton::TemplateConstant(c.style)) << "style '" << c.style << "'";
        EXPECT_EQ(c.menu, CUIBuildMenu::TemplateConstant(c.style)) << "style '" << c.style << "'";
    }
}

// Which look wins, set in an order that also clears flags again.
TEST_F(BuildWidgetsTest, TheStrongestFlagChoosesTheSwatchesOfEveryPart)
{
    CUIBuildButton* button = NewButton();
    ExpectPartColours(button, "Normal", "new button");
    // The rows fix the ranking Disabled, Selected, Highlighted, Alternate, then Normal. One button
    // runs through them all, so going from the fourth row to the fifth also proves that clearing
    // Disabled brings back Selected.
    const struct
    {
        bool disabled, selected, highlighted, alternate;
        const char* state;
    } cases[] = {
        {false, false, false, true, "AltNormal"},   {false, false, true, true, "Highlighted"},
        {false, true, true, true, "Selected"},      {true, true, true, true, "Disabled"},
        {false, true, true, false, "Selected"},     {true, false, false, false, "Disabled"},
        {false, false, true, false, "Highlighted"}, {false, false, false, false, "Normal"},
    };
    for (const auto& c : cases)
    {
        button->SetDisabled(c.disabled);
        button->SetSelected(c.selected);
        button->SetHighlighted(c.highlighted);
        button->SetAlternate(c.alternate);
        EXPECT_EQ(c.state, button->GetStateName());
        ExpectPartColours(button, c.state, c.state);
    }
}

TEST_F(BuildWidgetsTest, TheIconReportsHoverAndClickThroughTheButtonsOwnHandlers)
{
    CUIBuildButton* button = NewButton();
    button->SetPosition(vect2f(100.0f, 100.0f));
    // With the button at (100, 100) its icon covers x 100..140 and y 110..150, so this point is
    // inside it.
    const vect2f onIcon(120.0f, 130.0f);
    const vect2f away(10.0f, 10.0f);

    // Without handlers the hover still highlights and is heard.
    m_root.DispatchMouseMove(onIcon);
    EXPECT_TRUE(button->IsHighlighted());
    EXPECT_TRUE(m_owner.events.empty());
    EXPECT_EQ(std::vector<std::string>{"UIBuildButtonHover"}, m_sounds);
    m_root.DispatchMouseMove(away);
    EXPECT_FALSE(button->IsHighlighted());

    button->SetEventHandler(UIE_ONMOUSEOVER, "over");
    button->SetEventHandler(UIE_ONMOUSEOUT, "out");
    button->SetEventHandler(UIE_ONCLICK, "go");
    m_root.DispatchMouseMove(onIcon);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, onIcon, true));
    m_root.DispatchMouseButton(0, onIcon, false);
    m_root.DispatchMouseMove(away);
    // Both a press and a release were sent, yet "go" appears once. The first hover left no event,
    // because no handler was set then.
    EXPECT_EQ((std::vector<std::string>{"over", "go", "out"}), m_owner.Texts());
    ASSERT_FALSE(m_owner.events.empty());
    // The owner sees the button as the sender, not the icon inside it that caught the mouse.
    EXPECT_EQ(button, m_owner.events[0].sender);
    // The text below the icon is no part of the target.
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(120.0f, 104.0f), true));
}

TEST_F(BuildWidgetsTest, ADisabledButtonRefusesThePointerAndKeepsItsHighlightUnderneath)
{
    CUIBuildButton* button = NewButton();
    button->SetEventHandler(UIE_ONCLICK, "go");
    const vect2f onIcon(20.0f, 30.0f);
    m_root.DispatchMouseMove(onIcon);
    ASSERT_TRUE(button->IsHighlighted());

    button->SetDisabled(true);
    // These calls go straight to the button, past the root, so that the false result is the
    // button's own refusal.
    EXPECT_FALSE(button->OnMouseButton(0, onIcon, true));
    EXPECT_FALSE(button->OnMouseMove(vect2f(500.0f, 500.0f)));
    EXPECT_TRUE(m_owner.events.empty());
    EXPECT_TRUE(button->IsHighlighted()) << "no mouse-out reached it";
    ExpectPartColours(button, "Disabled", "disabled over highlighted");

    button->SetDisabled(false);
    // The pointer had been sent to (500, 500) meanwhile, but the refused move never cleared the
    // flag. Disabling only covers the highlight, and enabling uncovers it.
    ExpectPartColours(button, "Highlighted", "enabled again");
    EXPECT_TRUE(button->OnMouseButton(0, onIcon, true));
    EXPECT_EQ(std::vector<std::string>{"go"}, m_owner.Texts());
}

TEST_F(BuildWidgetsTest, IconAndTextFillTheirPartsOnlyWhenThePartsAreOfThatKind)
{
    CUIBuildButton* button = NewButton();
    button->SetIcon("Square");
    button->SetText("25");
    EXPECT_EQ(Sprite("Square"), button->GetChild("Icon")->ToCUIBitmap()->GetSprite());
    EXPECT_EQ("25", button->GetChild("Text")->ToCUITextRect()->GetText());

    // The constant has to be set before the Command button is created, as its template is chosen
    // from the style at that point.
    SetConstant("CommandButtonWidgetFile", "hud_recticon.svg");
    auto* plain = new CUIBuildButton(&m_root, "Command");
    m_root.AddChild(plain, "plain");
    const rectf before = plain->GetChild("Icon")->GetBounds();
    plain->SetIcon("Wide");
    plain->SetText("ignored");
    EXPECT_EQ(nullptr, plain->GetChild("Icon")->ToCUIBitmap());
    // A plain rectangle cannot take a sprite, so SetIcon must leave it alone, its size included.
    EXPECT_EQ(before.maxX, plain->GetChild("Icon")->GetBounds().maxX);
    // GetChild answers a missing label with a placeholder element, which is why setting the text
    // of this button is harmless.
    EXPECT_TRUE(plain->IsPlaceholder(plain->GetChild("Text")));
}

TEST_F(BuildWidgetsTest, AMenuFillsItsHiddenButtonsInOrderAndKeepsEntriesBeyondThem)
{
    CUIBuildMenu* menu = NewMenu();
    std::vector<CUIBuildButton*> shown;
    for (int i = 0; i < 6; ++i)
    {
        const std::string name = "Place:" + std::to_string(i);
        // Only the third entry is added as disabled. It still takes a button and an id like the
        // others, so ids stay equal to the entry's index.
        CUIBuildButton* button = menu->AddButton(name, "T", "Square", std::to_string(i), i != 2, "tip");
        ASSERT_NE(nullptr, button) << i;
        EXPECT_TRUE(button->IsVisible());
        EXPECT_EQ(i, button->GetId());
        EXPECT_EQ(i == 2, button->IsDisabled());
        EXPECT_EQ(std::to_string(i), button->GetChild("Text")->ToCUITextRect()->GetText());
        EXPECT_EQ(button, menu->FindButton(name));
        shown.push_back(button);
    }
    EXPECT_FALSE(menu->GetEntry("Place:2").enabled);
    // Buttons stand in template order: the third at x 100..140.
    const vect2f centre = menu->GetButtonCentre("Place:2");
    EXPECT_FLOAT_EQ(120.0f, centre.x);

    // All six template buttons are in use, so there is none to return. The entry is stored all the
    // same: code that uses the result of AddButton must expect null even though GetEntry finds the
    // name.
    EXPECT_EQ(nullptr, menu->AddButton("Place:Seventh", "T", "Square", "7", true, "tip"));
    ASSERT_EQ(7u, menu->GetEntries().size());
    EXPECT_EQ("Place:Seventh", menu->GetEntry("Place:Seventh").name);
    EXPECT_EQ(nullptr, menu->FindButton("Place:Seventh"));
    // An entry without a button has no centre, and (0, 0) is the answer in its place.
    EXPECT_EQ(0.0f, menu->GetButtonCentre("Place:Seventh").x);
    EXPECT_EQ(0.0f, menu->GetButtonCentre("Place:Seventh").y);
}

TEST_F(BuildWidgetsTest, TwoEntriesOfOneNameAnswerWithTheFirstThatHasAButton)
{
    CUIBuildMenu* menu = NewMenu();
    CUIBuildButton* first = menu->AddButton("Twin", "A", "Square", "1", true, "");
    CUIBuildButton* second = menu->AddButton("Twin", "B", "Square", "2", true, "");
    EXPECT_EQ(first, menu->FindButton("Twin"));
    EXPECT_EQ("A", menu->GetEntry("Twin").title);
    // FindButton passes over hidden buttons, so hiding the first twin makes the second one answer.
    first->SetVisible(false);
    EXPECT_EQ(second, menu->FindButton("Twin"));
}

TEST_F(BuildWidgetsTest, EnablingByAnUnknownNameChangesNothing)
{
    CUIBuildMenu* menu = NewMenu();
    CUIBuildButton* button = menu->AddButton("Place:Turret", "TURRET", "Square", "8", false, "");
    // An unknown name makes GetEntry return one shared empty entry. If this call wrote to it,
    // later lookups of other unknown names would read as enabled, which is why a second unknown
    // name is asked for below.
    menu->SetButtonEnabled("Place:Nothing", true);
    EXPECT_FALSE(menu->GetEntry("Place:Nothing").enabled);
    EXPECT_FALSE(menu->GetEntry("Place:Other").enabled) << "the shared empty entry stays empty";
    EXPECT_TRUE(menu->GetEntry("Place:Nothing").name.empty());
    EXPECT_TRUE(button->IsDisabled());

    menu->SetButtonEnabled("Place:Turret", true);
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_TRUE(menu->GetEntry("Place:Turret").enabled);
}

// The panel follows the pointer, then the selection, then the default, as
// the player moves over the buttons.
TEST_F(BuildWidgetsTest, ThePanelShowsTheHoveredThenTheSelectedThenTheDefaultEntry)
{
    CUIBuildMenu* menu = NewMenu();
    EXPECT_EQ("<hidden>", PanelText(menu, "TipHeader")) << "a new menu has nothing to show";
    EXPECT_FALSE(menu->GetChild("Icon")->IsVisible());

    menu->AddButton("Place:Turret", "TURRET (8 BP)", "Square", "8", true, "Shoots aliens.");
    menu->AddButton("Place:Mines", "MINEFIELD (5 BP)", "Wide", "5", true, "Blows up.");
    menu->SetDefaultInfo("ARMOURY MENU", "Wide", "Pick a building.");
    EXPECT_EQ("ARMOURY MENU", PanelText(menu, "TipHeader"));
    EXPECT_EQ("Pick a building.", PanelText(menu, "TipText"));
    // The default info carries no price, so this text is shown empty rather than hidden.
    EXPECT_EQ("", PanelText(menu, "Text"));
    EXPECT_EQ(Sprite("Wide"), menu->GetChild("Icon")->ToCUIBitmap()->GetSprite());

    // Inside the first button's icon; the other point lies above the row of buttons and below the
    // panel's icon.
    const vect2f overTurret(20.0f, 30.0f);
    const vect2f away(200.0f, 100.0f);
    m_root.DispatchMouseMove(overTurret);
    EXPECT_EQ("TURRET (8 BP)", PanelText(menu, "TipHeader"));
    EXPECT_EQ("8", PanelText(menu, "Text"));
    EXPECT_EQ(Sprite("Square"), menu->GetChild("Icon")->ToCUIBitmap()->GetSprite());
    m_root.DispatchMouseMove(away);
    EXPECT_EQ("ARMOURY MENU", PanelText(menu, "TipHeader"));

    // Selected without its info: the panel stays as it was.
    menu->SetButtonSelected("Place:Mines", true, false);
    EXPECT_TRUE(menu->FindButton("Place:Mines")->IsSelected());
    EXPECT_EQ("ARMOURY MENU", PanelText(menu, "TipHeader"));
    // With its info it becomes what the panel returns to.
    menu->SetButtonSelected("Place:Mines", true, true);
    EXPECT_EQ("MINEFIELD (5 BP)", PanelText(menu, "TipHeader"));
    m_root.DispatchMouseMove(overTurret);
    m_root.DispatchMouseMove(away);
    EXPECT_EQ("MINEFIELD (5 BP)", PanelText(menu, "TipHeader"));
    EXPECT_TRUE(menu->IsAnyButtonSelected());

    // With the selection gone the panel falls back to the default info, which the selection had
    // covered but not replaced.
    menu->ClearSelection();
    EXPECT_FALSE(menu->IsAnyButtonSelected());
    EXPECT_EQ("ARMOURY MENU", PanelText(menu, "TipHeader"));

    // Two trips over the turret give four reports; selecting and clearing give none. Entry names
    // contain a colon themselves, so only the first colon separates the prefix from the name.
    EXPECT_EQ((std::vector<std::string>{"TooltipOver:Place:Turret", "TooltipOut:Place:Turret",
                                        "TooltipOver:Place:Turret", "TooltipOut:Place:Turret"}),
              m_owner.Texts());
    for (const uitest::Event& event : m_owner.events)
    {
        EXPECT_EQ(menu, event.sender);
    }
}

TEST_F(BuildWidgetsTest, AClickReportsTheEntryNameAndADisabledEntryIsNeitherChosenNorShownWhenSelected)
{
    CUIBuildMenu* menu = NewMenu();
    menu->SetPosition(vect2f(200.0f, 10.0f));
    menu->AddButton("Command:Recycle", "RECYCLE", "Square", "", true, "");
    menu->AddButton("Command:AttackMove", "ASSAULT", "Square", "", false, "");
    // With the menu at (200, 10) the first icon covers x 200..240 and y 20..60, the second x
    // 250..290. No move comes first: a click doesn't depend on a hover.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(220.0f, 40.0f), true));
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(270.0f, 40.0f), true)) << "disabled";
    EXPECT_EQ(std::vector<std::string>{"Command:Recycle"}, m_owner.Texts());
    EXPECT_EQ(menu, m_owner.events.at(0).sender);

    // A disabled entry selected with its info shows it while selected, and
    // the panel goes blank once the pointer leaves a button.
    menu->SetButtonSelected("Command:AttackMove", true, true);
    EXPECT_EQ("ASSAULT", PanelText(menu, "TipHeader"));
    // Brings about directly what the panel shows when the pointer leaves a button, without moving
    // the pointer.
    menu->ShowCurrentInfo();
    EXPECT_EQ("<hidden>", PanelText(menu, "TipHeader"));
}

TEST_F(BuildWidgetsTest, EnablingEverythingRefreshesThePanelOnlyWhileNoButtonIsUnderThePointer)
{
    CUIBuildMenu* menu = NewMenu();
    CUIBuildButton* a = menu->AddButton("A", "ALPHA", "Square", "1", true, "");
    CUIBuildButton* b = menu->AddButton("B", "BETA", "Square", "2", true, "");
    // Selecting with info copies the entry as it is now, enabled. Disabling the entries afterwards
    // doesn't reach that copy.
    menu->SetButtonSelected("A", true, true);

    menu->SetAllEnabled(false);
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_TRUE(b->IsDisabled());
    EXPECT_FALSE(menu->GetEntry("A").enabled);
    EXPECT_FALSE(menu->GetEntry("B").enabled);
    EXPECT_EQ("ALPHA", PanelText(menu, "TipHeader")) << "the current info is a copy, still enabled";

    menu->SetAllEnabled(true);
    // Over the second button, whose icon covers x 50..90 and y 10..50.
    m_root.DispatchMouseMove(vect2f(70.0f, 30.0f));
    ASSERT_TRUE(b->IsHighlighted());
    menu->ClearSelection();
    EXPECT_EQ("BETA", PanelText(menu, "TipHeader")) << "the hovered entry stays on show";
    // Neither a selection nor a default is left at this point, so a refresh would blank the panel.
    // That BETA stays shows that no refresh happens under the pointer.
    menu->SetAllEnabled(false);
    EXPECT_EQ("BETA", PanelText(menu, "TipHeader"));
}

TEST_F(BuildWidgetsTest, TheAlternateLookFollowsTheNamedButton)
{
    CUIBuildMenu* menu = NewMenu();
    CUIBuildButton* button = menu->AddButton("Research:Armour", "ARMOUR", "Square", "3", true, "");
    menu->SetButtonAlternate("Research:Armour", true);
    // A name that matches nothing must not clear the look of the button set just before.
    menu->SetButtonAlternate("Research:Unknown", false);
    EXPECT_TRUE(button->IsAlternate());
    ExpectPartColours(button, "AltNormal", "research in force");
}

TEST_F(BuildWidgetsTest, AStripCentresItsRowAndReportsTheClickedItem)
{
    auto* strip = new CUIButtonStrip(&m_root);
    m_root.AddChild(strip, "strip");
    strip->SetPosition(vect2f(400.0f, 20.0f));
    for (const char* name : {"Buy:One", "Buy:Two", "Buy:Three"})
    {
        strip->AddButton(name, "Square");
    }
    // Buttons are placed 80 apart and the gap after the last is not counted: 3 * 80 - 16 = 224,
    // half of which is 112. The step stays 80 although the test template is only 40 wide.
    EXPECT_FLOAT_EQ(-112.0f, strip->GetRowOffset().x);
    EXPECT_FLOAT_EQ(240.0f, strip->GetNextPosition().x);
    // Buttons start at 400 - 112 = 288, 80 apart: the second at 368..408.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(390.0f, 50.0f), true));
    // The first button covers x 288..328 and the second starts at 368, so 330 falls in the gap.
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(330.0f, 50.0f), true)) << "between buttons";
    EXPECT_EQ(std::vector<std::string>{"Buy:Two"}, m_owner.Texts());
    EXPECT_EQ(strip, m_owner.events.at(0).sender);
    // Bounds move with the anchor only.
    EXPECT_FLOAT_EQ(400.0f, strip->GetBounds().minX);

    CUIBuildButton* one = strip->GetChild("Buy:One")->ToCUIBuildButton();
    CUIBuildButton* two = strip->GetChild("Buy:Two")->ToCUIBuildButton();
    ASSERT_NE(nullptr, one);
    // Selecting twice guards against a toggle. Selecting another name then releases the first, as
    // the strip holds one selection at a time.
    strip->SelectButton("Buy:One", true);
    strip->SelectButton("Buy:One", true);
    EXPECT_TRUE(one->IsSelected()) << "selecting it again keeps it selected";
    strip->SelectButton("Buy:Two", true);
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_EQ("Buy:Two", strip->GetSelectedName());

    // The offset and the selected name are reset at once, before the Update; the child list is
    // checked only after it.
    strip->ClearButtons();
    EXPECT_EQ(0.0f, strip->GetRowOffset().x);
    EXPECT_TRUE(strip->GetSelectedName().empty());
    m_root.Update(16);
    EXPECT_TRUE(strip->GetChildren().empty());
    strip->AddButton("Buy:Again", "Square");
    // One button gives (80 - 16) / 2 = 32, so it starts at 400 - 32 = 368 and the click at x 380
    // lands on its icon.
    EXPECT_FLOAT_EQ(-32.0f, strip->GetRowOffset().x);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(380.0f, 50.0f), true));
    EXPECT_EQ("Buy:Again", m_owner.Texts().back());
}

TEST_F(BuildWidgetsTest, ScreenFilesPlaceTheWidgetsAtTheirElementsBottomCorner)
{
    // The elements are given in SVG coordinates on a drawing 600 high, so a bottom edge at 550
    // becomes y 50. The menu and the button take the element's left edge as their x, while the
    // strip takes the middle, as its row is centred on its position.
    m_dir.Write(
        "hud_screen.svg",
        Open(800, 600) +
            "  <g inkscape:label=\"Hud\" inkscape:groupmode=\"layer\">\n"
            "    <rect inkscape:label=\"armouryMenu\" x=\"10\" y=\"400\" width=\"300\" height=\"150\">"
            "<desc>CUIBuildMenu</desc></rect>\n"
            "    <rect inkscape:label=\"ChopperButton\" x=\"700\" y=\"500\" width=\"40\" height=\"50\">"
            "<desc>class=CUIBuildButton style=Purchase</desc></rect>\n"
            "    <rect inkscape:label=\"strip\" x=\"301\" y=\"560\" width=\"200\" height=\"40\">"
            "<desc>CUIButtonStrip</desc></rect>\n"
            "  </g>\n</svg>\n");
    m_root.LoadSVGUnscaled("ROOT:hud_screen.svg");
    CUIBuildMenu* menu = m_root.GetChild("armouryMenu")->ToCUIBuildMenu();
    CUIBuildButton* button = m_root.GetChild("ChopperButton")->ToCUIBuildButton();
    CUIButtonStrip* strip = m_root.GetChild("strip")->ToCUIButtonStrip();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, strip);
    // Flipped: the menu's element spans y 50..200, the button's 50..100.
    EXPECT_FLOAT_EQ(10.0f, menu->GetPosition().x);
    EXPECT_FLOAT_EQ(50.0f, menu->GetPosition().y);
    EXPECT_FLOAT_EQ(700.0f, button->GetPosition().x);
    EXPECT_FLOAT_EQ(50.0f, button->GetPosition().y);
    EXPECT_FLOAT_EQ(401.0f, strip->GetPosition().x) << "301 + 100, whole units";
    EXPECT_FLOAT_EQ(0.0f, strip->GetPosition().y);
    // A pointer cast gives null when the type doesn't fit, so these lines check that the loaded
    // widgets can also be reached through their interfaces.
    EXPECT_NE(nullptr, dynamic_cast<IWorldBuildMenu*>(m_root.GetChild("armouryMenu")));
    EXPECT_NE(nullptr, dynamic_cast<IUIBuildButton*>(m_root.GetChild("ChopperButton")));
}
