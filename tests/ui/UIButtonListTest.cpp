#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIListItem.h"
#include "ui/UIRectangle.h"

#include "engine/ConstantManager.h"

#include "UITestSupport.h"
#include "render/GL.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A list item 200 wide and 30 high whose whole face takes the click.
const char* const kItemTemplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg width=\"200\" height=\"30\" "
                                  "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                                  "xmlns=\"http://www.w3.org/2000/svg\">\n"
                                  "  <g inkscape:label=\"Parts\" inkscape:groupmode=\"layer\">\n"
                                  "    <rect inkscape:label=\"Background\" x=\"0\" y=\"0\" width=\"200\" "
                                  "height=\"30\" onclick=\"Click\" />\n"
                                  "  </g>\n</svg>\n";

// The window: x 100..300, y 400..450 (50 high, so three items overflow by 40).
const rectf kWindow(100.0f, 300.0f, 400.0f, 450.0f);

class ButtonListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("item.svg", kItemTemplate);
        CConstantManager::GetInstance().SetString("ListitemWidgetFile", "item.svg");
        m_list = new CUIButtonList(&m_root);
        m_list->SetClipRect(kWindow);
        m_root.AddChild(m_list, "List");
    }
    void TearDown() override { CConstantManager::GetInstance().SetString("ListitemWidgetFile", ""); }

    void Fill(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            m_list->AddItem(name, name, "");
    }
    // A press on the middle of the row'th line of an unscrolled list.
    bool ClickRow(int row)
    {
        return m_root.DispatchMouseButton(0, vect2f(150.0f, 450.0f - 15.0f - 30.0f * row), true);
    }
    std::vector<std::string> SelectedNames()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_list->GetItemCount(); ++i)
        {
            if (m_list->GetItem(i)->IsSelected())
                names.push_back(m_list->GetItem(i)->GetName());
        }
        return names;
    }

    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    uitest::CRecordingProxy m_screen;
    CUIParent m_root{&m_screen};
    CUIButtonList* m_list = nullptr;
};

TEST_F(ButtonListTest, ItemsTextGapsAndGroupsStackDownFromTheTop)
{
    Fill({"a", "b", "c"});
    const float tops[] = {0.0f, -30.0f, -60.0f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(tops[i], m_list->GetItem(i)->GetBounds().maxY) << "item " << i;
    EXPECT_FLOAT_EQ(-90.0f, m_list->GetContentBounds().minY);
    EXPECT_FLOAT_EQ(0.0f, m_list->GetContentBounds().maxY);
    EXPECT_EQ(nullptr, m_list->GetItem(3));
    EXPECT_EQ(m_list->GetItem(1), m_list->FindItem("b"));
    EXPECT_EQ(nullptr, m_list->FindItem("nobody"));

    // An empty text is a gap: no child, but the next line moves down.
    const size_t children = m_list->GetChildren().size();
    m_list->AddTextItem("", "", 25.0f);
    EXPECT_EQ(children, m_list->GetChildren().size());

    auto* row = new CUIGroup(m_list);
    row->AddChild(new CUIRectangle(row, rectf(0.0f, 200.0f, -20.0f, 0.0f)), "Back");
    m_list->AddGroupItem(row);
    EXPECT_FLOAT_EQ(-115.0f, row->GetOffset().y);
    EXPECT_FLOAT_EQ(-135.0f, m_list->GetContentBounds().minY);
    // A group goes by its origin, wherever its parts lie: one drawn above
    // its origin stands above the next position, and the next one still
    // moves down by its height.
    auto* drawn = new CUIGroup(m_list);
    drawn->AddChild(new CUIRectangle(drawn, rectf(0.0f, 200.0f, 0.0f, 51.0f)), "Back");
    m_list->AddGroupItem(drawn);
    EXPECT_FLOAT_EQ(-135.0f, drawn->GetOffset().y);
    EXPECT_FLOAT_EQ(-84.0f, drawn->GetBounds().maxY);
    auto* next = new CUIGroup(m_list);
    next->AddChild(new CUIRectangle(next, rectf(0.0f, 200.0f, -10.0f, 0.0f)), "Back");
    m_list->AddGroupItem(next);
    EXPECT_FLOAT_EQ(-186.0f, next->GetOffset().y);
    EXPECT_FLOAT_EQ(-196.0f, m_list->GetContentBounds().minY);
    // Groups and text lines are rows of the screen, not items.
    EXPECT_EQ(3u, m_list->GetItemCount());
}

// Any widget that is also a container stacks as a group does; a widget that
// is no container is no row and is dropped.
TEST_F(ButtonListTest, AnyContainerWidgetStacksAsARow)
{
    auto* first = new CUIListItem(m_list, "");
    m_list->AddGroupItem(first);
    EXPECT_FLOAT_EQ(0.0f, first->GetOffset().y);
    auto* second = new CUIListItem(m_list, "");
    m_list->AddGroupItem(second);
    EXPECT_FLOAT_EQ(-30.0f, second->GetOffset().y) << "below the first, one template high";
    EXPECT_FLOAT_EQ(-30.0f, m_list->GetContentBounds().minY);
    const size_t rows = m_list->GetChildren().size();
    m_list->AddGroupItem(new CUIRectangle(m_list, rectf(0.0f, 10.0f, -10.0f, 0.0f)));
    EXPECT_EQ(rows, m_list->GetChildren().size());
    EXPECT_FLOAT_EQ(-30.0f, m_list->GetContentBounds().minY);
}

// The list keeps the colour buffer's and the stencil's state, not the
// current colour: the stencil pass of an empty list leaves it transparent.
TEST_F(ButtonListTest, DrawingRestoresTheStencilButNotTheCurrentColour)
{
    CGLTestContext gl;
    ASSERT_TRUE(gl.Create(400, 500)) << gl.Error();
    gl.ResetState();
    glDisable(GL_STENCIL_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_list->Draw();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(0.0f, colour[3]);
    gl.Destroy();
}

TEST_F(ButtonListTest, ScrollFractionIsClampedAndScalesTheOverflow)
{
    EXPECT_FALSE(m_list->IsScrollable());
    m_list->SetScrollFraction(1.0f);
    EXPECT_FLOAT_EQ(0.0f, m_list->GetScroll().y) << "content that fits never scrolls";

    Fill({"a", "b", "c"});
    EXPECT_TRUE(m_list->IsScrollable());
    const struct
    {
        float fraction;
        float scroll;
    } cases[] = {{1.5f, 40.0f}, {0.25f, 10.0f}, {-2.0f, 0.0f}, {1.0f, 40.0f}};
    for (const auto& c : cases)
    {
        m_list->SetScrollFraction(c.fraction);
        EXPECT_FLOAT_EQ(c.scroll, m_list->GetScroll().y) << "fraction " << c.fraction;
    }
    m_list->ClearItems();
    EXPECT_FLOAT_EQ(0.0f, m_list->GetScroll().y);
    EXPECT_EQ(0u, m_list->GetItemCount());
}

TEST_F(ButtonListTest, ClicksOutsideTheWindowAreRefusedAndScrollingMovesTheRows)
{
    Fill({"a", "b", "c"});
    m_list->SetEventHandler(UIE_ONCLICK, "pick");
    // Row "c" lies below the window until the list is scrolled to its bottom.
    EXPECT_FALSE(ClickRow(2));
    EXPECT_TRUE(m_screen.Texts().empty());
    m_list->SetScrollFraction(1.0f);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, vect2f(150.0f, 410.0f), true));
    EXPECT_EQ((std::vector<std::string>{"pick:c"}), m_screen.Texts());
}

TEST_F(ButtonListTest, SelectionFollowsClicksInSingleAndMultiSelectLists)
{
    struct Case
    {
        bool multi;
        std::vector<int> clicks;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        {false, {0}, {"#Item:a"}},      {false, {0, 1}, {"#Item:b"}},
        {false, {1, 1}, {"#Item:b"}},   {true, {0, 1}, {"#Item:a", "#Item:b"}},
        {true, {0, 1, 0}, {"#Item:b"}},
    };
    for (const Case& c : cases)
    {
        m_list->ClearItems();
        m_list->SetMultiSelect(c.multi);
        Fill({"a", "b"});
        for (int row : c.clicks)
            ClickRow(row);
        EXPECT_EQ(c.selected, SelectedNames())
            << (c.multi ? "multi" : "single") << ", clicks " << c.clicks.size();
    }
    // A list without a handler still selects but reports nothing.
    EXPECT_TRUE(m_screen.Texts().empty());

    m_list->ClearItems();
    m_list->SetMultiSelect(false);
    Fill({"a", "b"});
    m_list->SelectItemByName("a");
    m_list->SelectItemByName("nobody");
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());

    m_list->SelectAll();
    EXPECT_EQ((std::vector<std::string>{"#Item:a", "#Item:b"}), SelectedNames());
    m_list->SelectItemByName("b");
    m_list->DeselectAll();
    EXPECT_TRUE(SelectedNames().empty());
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());
}

// The screen hears of a click before the selection changes: what it reads
// while it handles the report is the selection the click found.
TEST_F(ButtonListTest, TheClickIsReportedBeforeTheSelectionChanges)
{
    Fill({"a", "b"});
    m_list->SetEventHandler(UIE_ONCLICK, "pick");
    m_list->SelectItemByName("a");
    CUIListItem* heardSelected = nullptr;
    bool bSelectedYet = true;
    std::string heard;
    m_screen.onEvent = [&](const std::string& text, CUIElement*)
    {
        heard = text;
        heardSelected = m_list->GetSelectedItem();
        bSelectedYet = m_list->FindItem("b")->IsSelected();
    };
    ClickRow(1);
    EXPECT_EQ("pick:b", heard);
    EXPECT_EQ(m_list->FindItem("a"), heardSelected);
    EXPECT_FALSE(bSelectedYet);
    EXPECT_EQ(m_list->FindItem("b"), m_list->GetSelectedItem());
    EXPECT_EQ((std::vector<std::string>{"#Item:b"}), SelectedNames());
}

// A screen that rebuilds its list when an entry is picked (the profile screen
// after a delete): the list must not keep the clicked item, which is gone once
// the click has been handled, and must not touch it after the report.
TEST_F(ButtonListTest, AScreenThatRefillsTheListFromTheClickLeavesNoStaleSelection)
{
    Fill({"a", "b"});
    m_list->SetEventHandler(UIE_ONCLICK, "pick");
    int refills = 0;
    m_screen.onEvent = [&](const std::string&, CUIElement*)
    {
        ++refills;
        m_list->ClearItems();
        Fill({"x", "y", "z"});
    };
    ASSERT_TRUE(ClickRow(0));
    EXPECT_EQ(1, refills);
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());
    ASSERT_EQ(3u, m_list->GetItemCount());
    EXPECT_EQ(m_list->GetItem(0), m_list->FindItem("x"));

    // The refilled rows take clicks, and selecting one deselects nothing stale.
    m_screen.onEvent = nullptr;
    m_list->Update(16);
    ClickRow(1);
    EXPECT_EQ(m_list->FindItem("y"), m_list->GetSelectedItem());
    EXPECT_EQ((std::vector<std::string>{"#Item:y"}), SelectedNames());

    // The same when the report comes straight from an item, outside any
    // dispatch of the list's own.
    m_screen.onEvent = [&](const std::string&, CUIElement*) { m_list->ClearItems(); };
    CUIListItem* clicked = m_list->FindItem("z");
    m_list->OnUIEvent("Selected:z", clicked);
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());
    EXPECT_EQ(0u, m_list->GetItemCount());
}
// An item that leaves by itself, or with a Clear the list did not ask for,
// leaves the list's rows and selection with it: nothing can reach it after.
TEST_F(ButtonListTest, AnItemThatLeavesIsForgottenHoweverItLeaves)
{
    Fill({"a", "b", "c"});
    m_list->SelectItemByName("b");
    m_list->FindItem("b")->Remove();
    m_list->Update(16);
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());
    ASSERT_EQ(2u, m_list->GetItemCount());
    EXPECT_EQ(m_list->FindItem("a"), m_list->GetItem(0));
    EXPECT_EQ(m_list->FindItem("c"), m_list->GetItem(1));
    m_list->SelectAll();
    EXPECT_EQ((std::vector<std::string>{"#Item:a", "#Item:c"}), SelectedNames());

    m_list->SelectItemByName("c");
    m_list->Clear();
    EXPECT_EQ(0u, m_list->GetItemCount());
    EXPECT_EQ(nullptr, m_list->GetSelectedItem());
    m_list->DeselectAll();
}
} // namespace
