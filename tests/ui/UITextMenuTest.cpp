/*
 * Checks a text menu: a background box that grows with its items, items that change colour under
 * the pointer, and clicks that send an item's command to the menu's owner. A font with exact
 * metrics makes the geometry predictable, so boxes and hit points can be worked out by hand. The
 * root is the entry for pointer input, and its recording owner shows which texts leave the menu
 * and which it keeps to itself.
 */
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/UITextMenu.h"
#include "ui/UITextRect.h"

#include "render/Font.h"
#include "render/FontManager.h"

#include "UITestFonts.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using uitest::CRecordingProxy;

namespace
{
// Item colours with and without the pointer on them.
const CColour kYellow(1.0f, 1.0f, 0.0f, 1.0f);
const CColour kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// The item font with exact metrics: line height 10, letters 8 x 7 on a 10
// pixel advance. Item i (i from 0) then lies over y -6 - 15 i .. 1 - 15 i of
// the menu, x 0 .. 10 n for n letters (its hit rectangle 3 wider each way).
class UITextMenuTest : public ::testing::Test
{
protected:
    // The font must be registered before items are added, since their size comes from its metrics.
    void SetUp() override
    {
        uitest::RegisterExactFont(CUITextMenu::kItemFont, 10, uitest::SmallLetter());
        m_menu = new CUITextMenu(&m_root);
        m_root.AddChild(m_menu, "debug");
    }
    void TearDown() override
    {
        // The menu's texts go first, so that none outlives the font it was laid out with. m_menu
        // dangles from here on.
        m_root.Clear();
        CFontManager::GetInstance().Shutdown();
    }
    // Child 0 is the background box, so item i is child i + 1; three items make four children.
    CUITextRect* Item(int index) { return m_menu->GetChildren()[size_t(index) + 1]->ToCUITextRect(); }

    CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    CUITextMenu* m_menu = nullptr;
};
} // namespace

// Each item adds 15 to the height: 12 when empty, 12 + 3 * 15 = 57 with three, from -47 to 10.
// Item 2 starts at -6 - 30 = -36.
TEST_F(UITextMenuTest, BoxGrowsDownWithEachItem)
{
    const rectf empty = m_menu->GetBackground()->GetRect();
    EXPECT_EQ(410.0f, empty.maxX - empty.minX);
    EXPECT_EQ(12.0f, empty.maxY - empty.minY);
    EXPECT_NEAR(0xaa / 255.0f, m_menu->GetBackground()->GetColour().a, 1e-6f);

    m_menu->AddItem("Resources", "CheatResources");
    m_menu->AddItem("Tech", "CheatTech");
    m_menu->AddItem("Win", "CheatWin");
    const rectf box = m_menu->GetBackground()->GetRect();
    EXPECT_EQ(-47.0f, box.minY);
    EXPECT_EQ(10.0f, box.maxY);
    EXPECT_EQ(-10.0f, box.minX);
    EXPECT_EQ(400.0f, box.maxX);
    ASSERT_EQ(4u, m_menu->GetChildren().size());
    EXPECT_EQ("Win", Item(2)->GetText());
    EXPECT_EQ(-36.0f, Item(2)->GetBounds().minY);
}

TEST_F(UITextMenuTest, HoverColoursOnlyTheItemUnderThePointer)
{
    m_menu->AddItem("Resources", "CheatResources");
    m_menu->AddItem("Tech", "CheatTech");
    m_menu->SetPosition(vect2f(50, 700));

    // With the menu at y 700, item 0 covers 694 to 701 and item 1 679 to 686, so 697 and 682 each
    // hit one.
    EXPECT_TRUE(m_root.DispatchMouseMove(vect2f(55, 700 - 3))) << "over the box";
    EXPECT_EQ(kYellow, Item(0)->GetColour());
    EXPECT_EQ(kWhite, Item(1)->GetColour());
    m_root.DispatchMouseMove(vect2f(55, 700 - 18));
    EXPECT_EQ(kWhite, Item(0)->GetColour());
    EXPECT_EQ(kYellow, Item(1)->GetColour());
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(900, 900)));
    EXPECT_EQ(kWhite, Item(1)->GetColour());
    EXPECT_TRUE(m_owner.events.empty()) << "hovering is the menu's own business";
}

// The sender is the clicked item, not the menu. An item's command shares its names with the menu's
// own hover text, so such a command never reaches the owner.
TEST_F(UITextMenuTest, ClickSendsTheCommandToTheMenusOwner)
{
    m_menu->AddItem("Resources", "CheatResources");
    m_menu->AddItem("Hover trick", "TextHoverOver");
    m_menu->SetPosition(vect2f(50, 700));

    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(55, 700 - 3), true));
    ASSERT_EQ(1u, m_owner.events.size());
    EXPECT_EQ("CheatResources", m_owner.events[0].text);
    EXPECT_EQ(Item(0), m_owner.events[0].sender);

    // A command that reads like the hover text only colours the item.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(55, 700 - 18), true));
    EXPECT_EQ(1u, m_owner.events.size());
    EXPECT_EQ(kYellow, Item(1)->GetColour());

    // Clicks on the box between items stop there; hidden, the menu takes nothing.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(400, 700 - 3), true));
    m_menu->SetVisible(false);
    EXPECT_FALSE(m_root.DispatchMouseButton(0, vect2f(55, 700 - 3), true));
    EXPECT_EQ(1u, m_owner.events.size());
}
