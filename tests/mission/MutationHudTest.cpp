/*
 * Checks what the mutation manager shows in the HUD widgets it is bound to. The fixture hangs a
 * mutation row and a notice list under the level's HUD root and leaves the binding to each test.
 * BindHUD fills the row with what is already in force, and later activations and deactivations
 * change it entry by entry. Reset cuts the tie, after which changes no longer reach the widgets.
 */
#include "mission/MutationWorld.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "support/AliasScope.h"
#include "ui/UIMutationList.h"
#include "ui/UIMutationNote.h"
#include "ui/UINoticeList.h"
#include "ui/UITextRect.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// The mutation manager's side of the HUD: the game's mutation row and a
// notice list in the level's HUD root, the notice colours plain white and
// urgent red.
class MutationHudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConstantManager::GetInstance().LoadIncludeFile("ROOT:Data/includes/ui/widgets.xml");
        TiXmlDocument colours;
        colours.Parse("<colours><colour id=\"Notice\" color=\"#ffffff\"/>"
                      "<colour id=\"UrgentNotice\" color=\"#ff0000\"/></colours>");
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with list still null.
        ASSERT_TRUE(CColourManager::GetInstance().Initialize(colours.RootElement()));
        list = new CUIMutationList(&level.hud);
        list->SetVisible(false);
        level.hud.AddChild(list, "MutationList");
        notices = new CUINoticeList(&level.hud);
        level.hud.AddChild(notices, "NoticeList");
    }
    void TearDown() override
    {
        // The manager outlives this test's widgets.
        CUIParent empty(nullptr);
        mutations.BindHUD(empty);
        CColourManager::GetInstance().Clear();
        // Constants live in a process-wide singleton and would otherwise carry over into later
        // tests.
        for (const char* constant :
             {"MutationListWidgetFile", "MutationNoteWidgetFile", "MutationTipWidgetFile"})
            CConstantManager::GetInstance().SetString(constant, "");
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (const MutationListEntry& entry : list->GetEntries())
            names.push_back(entry.name);
        return names;
    }

    // Members are built in this order: the alias stands before the level is made, and the level
    // must exist before the reference into it.
    CAliasScope root{"ROOT", KRELVANE_GAME_DIR};
    MutationWorld level;
    CMutationManager& mutations = level.Mutations();
    CUIMutationList* list = nullptr;
    CUINoticeList* notices = nullptr;
};
} // namespace

TEST_F(MutationHudTest, BindingListsTheMutationsInForceAndActivationsFollow)
{
    // Set before any HUD is bound and against index order, so the row can only get both entries,
    // sorted, from BindHUD.
    mutations.SetMutationStatus("ZU_CLONES", "active");
    mutations.SetMutationStatus("ZU_RUST", "active");
    mutations.BindHUD(level.hud);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ((std::vector<std::string>{"ZU_RUST", "ZU_CLONES"}), Listed()) << "in index order";

    // Its index, 7, is lower than rust's 24, yet the entry is expected at the back: an activation
    // appends and does not sort.
    mutations.ActivateMutation(ZU_WALK_SPEED, false);
    ASSERT_EQ(3u, list->GetEntries().size());
    const MutationListEntry& added = list->GetEntries().back();
    EXPECT_EQ("ZU_WALK_SPEED", added.name);
    EXPECT_FALSE(added.title.empty());
    EXPECT_FALSE(added.icon.empty());
    EXPECT_FALSE(added.description.empty());
    EXPECT_NE(nullptr, list->FindNote("ZU_WALK_SPEED"));

    mutations.DeactivateMutation(ZU_RUST, false);
    EXPECT_EQ(nullptr, list->FindNote("ZU_RUST"));
    EXPECT_NE(nullptr, list->FindNote("ZU_CLONES"));
}

TEST_F(MutationHudTest, AHudWithoutTheWidgetsOrAResetManagerTellsNothing)
{
    CUIParent bare(nullptr);
    mutations.BindHUD(bare);
    mutations.ActivateMutation(ZU_RUST, false);
    mutations.AddNotice("lost", false);
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(0u, notices->GetLineCount());

    // A new level configuration starts unbound until the HUD binds again.
    mutations.BindHUD(level.hud);
    ASSERT_EQ(1u, list->GetEntries().size());
    mutations.Reset();
    mutations.ActivateMutation(ZU_CLONES, false);
    mutations.AddNotice("lost", false);
    // Reset does not empty the row: the rust entry from the last binding is still there, and
    // clones did not join it.
    EXPECT_EQ(1u, list->GetEntries().size());
    EXPECT_EQ(0u, notices->GetLineCount());
}
