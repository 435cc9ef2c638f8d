/*
 * Drives a purchase dialog built from SVG templates in a temporary directory and checks its
 * options, choice, price colour and messages to its owner. The fixture writes the templates and
 * sets the constants naming them before it builds the dialog. Tests then add, remove and choose
 * options, or send UI events by hand, and read the results from the dialog's labelled children.
 * Owner messages and sound names are collected in the fixture. The constants and the sound
 * observer live in singletons, so teardown resets them for later tests.
 */
#include "ui/UIPurchaseDialog.h"
#include "ui/UIBuildButton.h"
#include "ui/UITextRect.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"

#include "UITestSupport.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Takes two integers, width and then height, in the order Head passes them.
const char* const kHead = "<?xml version=\"1.0\"?>\n<svg width=\"%d\" height=\"%d\" "
                          "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                          "xmlns=\"http://www.w3.org/2000/svg\">\n";

std::string Head(int width, int height)
{
    // The filled-in header is far shorter than the buffer. A longer one would be cut off by
    // snprintf, leaving broken XML.
    char head[400];
    std::snprintf(head, sizeof head, kHead, width, height);
    return head;
}

// A research button: an icon that takes the pointer.
std::string ButtonTemplate()
{
    return Head(40, 40) + "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                          "    <rect inkscape:label=\"Icon\" x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
                          "onclick=\"IconClick\"><desc>CUIBitmap</desc></rect>\n  </g>\n</svg>\n";
}

// Two research buttons at x 0 and 100, the details, the money and an
// outline 60 wide.
std::string DialogTemplate()
{
    // The two swatches give the price colours. Pure green and pure red let a test tell them apart
    // by a single channel.
    std::string out = Head(400, 200) +
                      "  <g inkscape:label=\"Swatches\" inkscape:groupmode=\"layer\">\n"
                      "    <rect inkscape:label=\"PriceValid\" style=\"fill:#00ff00\" />\n"
                      "    <rect inkscape:label=\"PriceInvalid\" style=\"fill:#ff0000\" />\n"
                      "  </g>\n  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n";
    // Gives B0 at x 0..40 and B1 at x 100..140. Both start hidden, so a visible button proves that
    // an option was assigned to it.
    for (int i = 0; i < 2; ++i)
        out += "    <rect inkscape:label=\"B" + std::to_string(i) + "\" x=\"" + std::to_string(i * 100) +
               "\" y=\"0\" width=\"40\" height=\"40\" onclick=\"ItemSelected\">"
               "<desc>class=CUIBuildButton visible=false</desc></rect>\n";
    // The "-" texts are placeholders that the dialog must replace. The outline starts at x
    // 300..360, away from both buttons, so it matches a button's centre only if the dialog moves
    // it.
    return out +
           "    <text inkscape:label=\"TipHeader\" x=\"10\" y=\"100\"><tspan>-</tspan></text>\n"
           "    <text inkscape:label=\"TipText\" x=\"10\" y=\"120\"><tspan>-</tspan></text>\n"
           "    <text inkscape:label=\"Price\" x=\"10\" y=\"140\"><tspan>-</tspan></text>\n"
           "    <text inkscape:label=\"Currency\" x=\"10\" y=\"160\"><tspan>-</tspan></text>\n"
           "    <path inkscape:label=\"SelectedOutline\" d=\"M 300,100 L 360,100 L 360,160 L 300,160 Z\" />\n"
           "  </g>\n</svg>\n";
}

class PurchaseDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files and the constants must be in place before the dialog is constructed below.
        m_dir.Write("shop_button.svg", ButtonTemplate());
        m_dir.Write("shop_dialog.svg", DialogTemplate());
        CConstantManager::GetInstance().SetString("BuildButtonWidgetFile", "shop_button.svg");
        CConstantManager::GetInstance().SetString(CUIPurchaseDialog::kTemplateConstant, "shop_dialog.svg");
        // The observer captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
        // The fixture keeps only a plain pointer for access; the dialog is handed to m_root and
        // the tests don't delete it.
        m_dialog = new CUIPurchaseDialog(&m_root, rectf(0, 400, 0, 200));
        m_root.AddChild(m_dialog, "shop");
    }
    void TearDown() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        m_root.Clear();
        CConstantManager::GetInstance().SetString("BuildButtonWidgetFile", "");
        CConstantManager::GetInstance().SetString(CUIPurchaseDialog::kTemplateConstant, "");
    }
    // The part must exist and be a text widget, because neither the lookup nor the conversion is
    // checked.
    std::string Text(const char* part) { return m_dialog->GetChild(part)->ToCUITextRect()->GetText(); }
    CUIBuildButton* Button(int i) { return m_dialog->GetChild("B" + std::to_string(i))->ToCUIBuildButton(); }
    // The state expected of a new dialog, after the chosen option is removed and after the list is
    // cleared.
    void ExpectNoChoice()
    {
        EXPECT_EQ(nullptr, m_dialog->GetSelected());
        EXPECT_EQ("RESEARCH", Text("TipHeader"));
        EXPECT_EQ("Pick a research option to see its details.", Text("TipText"));
        EXPECT_EQ("$0", Text("Price"));
        EXPECT_FALSE(m_dialog->GetChild("SelectedOutline")->IsVisible());
    }

    // Declaration order matters: the alias needs the directory's path and m_root takes m_owner's
    // address. Destruction runs in reverse, so the directory and the owner outlive their users.
    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    CUIPurchaseDialog* m_dialog = nullptr;
    std::vector<std::string> m_sounds;
};
} // namespace

TEST_F(PurchaseDialogTest, TheFirstOptionIsChosenAtOnceAndExtraOptionsGetNoButton)
{
    ExpectNoChoice();
    // Set before the first option is added, because adding it chooses it and colours its price at
    // once: 1499 against 1500 is one short, hence red.
    m_dialog->SetCurrency(1499);
    EXPECT_EQ("$1,499", Text("Currency"));
    m_dialog->AddOption("armour", "Armour", "Icon_armour", "Tougher marines.", 1500);
    m_dialog->AddOption("ammo", "Ammo", "Icon_ammo", "More rounds.", 0);
    m_dialog->AddOption("radar", "Radar", "Icon_radar", "See further.", 10);
    EXPECT_EQ("armour", m_dialog->GetSelected()->m_name);
    EXPECT_EQ("Armour", Text("TipHeader"));
    EXPECT_EQ("$1,500", Text("Price"));
    EXPECT_EQ(CColour(255, 0, 0, 255).r, m_dialog->GetChild("Price")->GetColour().r) << "one short";
    EXPECT_TRUE(Button(0)->IsVisible() && Button(0)->IsSelected());
    EXPECT_TRUE(Button(1)->IsVisible());
    // Ids count from 0 in the order of adding, so ammo has id 1 and sits on B1.
    EXPECT_EQ(1, Button(1)->GetId());
    EXPECT_EQ(3u, m_dialog->GetOptions().size()) << "radar is kept without a button";

    // The outline is centred on the chosen button.
    const vect2f outline = m_dialog->GetChild("SelectedOutline")->GetBounds().GetCentre();
    // Centres are compared because the sizes differ: the outline is 60 wide and the button 40.
    const vect2f button = Button(0)->GetBounds().GetCentre();
    EXPECT_FLOAT_EQ(button.x, outline.x);
    EXPECT_FLOAT_EQ(button.y, outline.y);

    // Money alone does not recolour the price; the next choice does.
    m_dialog->SetCurrency(2000);
    EXPECT_FLOAT_EQ(1.0f, m_dialog->GetChild("Price")->GetColour().r);
    // The sender tells the dialog which option was clicked.
    m_dialog->OnUIEvent("ItemSelected", Button(1));
    EXPECT_EQ("FREE", Text("Price"));
    EXPECT_FLOAT_EQ(1.0f, m_dialog->GetChild("Price")->GetColour().g) << "free is always affordable";
    EXPECT_FALSE(Button(0)->IsSelected());
    // Choosing armour again compares 1500 with the 2000 set above, so its price turns green.
    m_dialog->SelectByName("armour");
    EXPECT_FLOAT_EQ(1.0f, m_dialog->GetChild("Price")->GetColour().g);
}

TEST_F(PurchaseDialogTest, ConfirmAsksTheOwnerOnlyWithAChoice)
{
    // With nothing chosen, confirming must neither message the owner nor play a sound.
    m_dialog->OnUIEvent("ConfirmResearch", nullptr);
    EXPECT_TRUE(m_owner.Texts().empty());
    EXPECT_TRUE(m_sounds.empty());
    // As the first option, armour is chosen on being added, so the confirm below needs no click.
    m_dialog->AddOption("armour", "Armour", "", "", 5);
    m_dialog->OnUIEvent("ConfirmResearch", nullptr);
    EXPECT_EQ(std::vector<std::string>{"PurchaseResearch:armour"}, m_owner.Texts());
    m_dialog->OnUIEvent("CloseDialog", nullptr);
    EXPECT_FALSE(m_dialog->IsVisible());
}

TEST_F(PurchaseDialogTest, RemovingTheChosenOptionClearsTheDetailsAndKeepsTheOtherIds)
{
    m_dialog->AddOption("armour", "Armour", "", "", 5);
    m_dialog->AddOption("ammo", "Ammo", "", "", 5);
    // Removing an unknown name must leave the others as they are.
    m_dialog->RemoveOption("nothing");
    m_dialog->RemoveOption("armour");
    ExpectNoChoice();
    EXPECT_FALSE(Button(0)->IsVisible());
    EXPECT_TRUE(Button(0)->IsSelected()) << "hidden as it was drawn";
    EXPECT_TRUE(Button(1)->IsVisible());
    // Removal does not renumber: ammo keeps id 1 and its button although it is now the sole
    // option.
    EXPECT_EQ(1, Button(1)->GetId());
    m_dialog->OnUIEvent("ItemSelected", Button(1));
    EXPECT_EQ("ammo", m_dialog->GetSelected()->m_name);

    m_dialog->ClearOptions();
    ExpectNoChoice();
    EXPECT_FALSE(Button(1)->IsVisible());
    // Unlike RemoveOption, ClearOptions resets the numbering, so radar gets id 0 and B0.
    m_dialog->AddOption("radar", "Radar", "", "", 5);
    EXPECT_EQ(0, Button(0)->GetId()) << "ids start again";
}

TEST_F(PurchaseDialogTest, TwoOptionsOfOneNameShareTheFirstsButton)
{
    m_dialog->AddOption("twin", "First", "", "", 1);
    m_dialog->AddOption("twin", "Second", "", "", 2);
    // The click comes from the second twin's button, yet the choice resolves by name to the first
    // twin, on B0.
    m_dialog->OnUIEvent("ItemSelected", Button(1));
    EXPECT_TRUE(Button(0)->IsSelected()) << "lookups go by the first of the name";
    // One call removes just the first match, so the second twin keeps B1.
    m_dialog->RemoveOption("twin");
    EXPECT_FALSE(Button(0)->IsVisible());
    EXPECT_TRUE(Button(1)->IsVisible());
}
