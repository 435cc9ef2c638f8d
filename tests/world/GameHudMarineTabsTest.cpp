#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/ReadBackFile.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIGroup.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UINoticeList.h"
#include "ui/UIObjectivesList.h"
#include "render/GL.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"
#include "world/core/PointerHandle.h"
#include "world/core/PointerTypes.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/EHandle.h"
#include "world/hud/GameHud.h"
#include "world/level/GameWorld.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// The test yard's HUD with a squad made by the fake human side.
class GameHudMarineTabsTest : public CGameLookTest
{
protected:
    GameHudMarineTabsTest() : GameHudMarineTabsTest(1280, 720) {}
    GameHudMarineTabsTest(int width, int height)
        : CGameLookTest(width, height), m_windowWidth(width), m_windowHeight(height)
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
        params.SetParam("LevelSeed", "7");
        m_host = std::make_unique<CFakeGameStateHost>(std::set<std::string>{}, m_windowWidth, m_windowHeight);
        m_world = std::make_unique<CGameWorld>(
            m_host.get(), params, nullptr,
            AllOf({Attach<IMarineUpgradeManager>(&m_upgrades), Attach<IHumanForces>(&m_forces)}));
        ASSERT_FALSE(m_world->HasFailed());
        m_world->Enter(0);
        ASSERT_TRUE(m_world->GetGameHud().IsBuilt());
        m_tabs = m_world->GetGameHud().GetRoot().GetChild("MarineTabGroup")->ToCUIGroup();
        ASSERT_NE(nullptr, m_tabs);
    }
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }
    CUIMarineTab* Tab(int number)
    {
        return m_tabs->GetChild("marineTab" + std::to_string(number))->ToCUIMarineTab();
    }
    void Step()
    {
        m_world->SetPaused(true); // the HUD refreshes, the squad stands still
        m_world->Update(16);
    }

    const int m_windowWidth;
    const int m_windowHeight;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CFakeGameStateHost> m_host;
    CFakeMarineUpgradeManager m_upgrades;
    CFakeHumanForces m_forces;
    std::unique_ptr<CGameWorld> m_world;
    CUIGroup* m_tabs = nullptr;
};

TEST_F(GameHudMarineTabsTest, EverySquadSlotGetsATabBesideThePreviousOne)
{
    const size_t before = m_world->GetSquad().GetSlots().size();
    m_world->GetSquad().AddMarines(vect2f(50.0f, 50.0f), 4 - static_cast<int>(before));
    ASSERT_EQ(4u, m_world->GetSquad().GetSlots().size());
    Step();

    CUIMarineTab* first = Tab(1);
    ASSERT_NE(nullptr, first) << "the screen draws the first tab";
    for (int n = 2; n <= 4; ++n)
    {
        CUIMarineTab* tab = Tab(n);
        ASSERT_NE(nullptr, tab) << n;
        EXPECT_TRUE(tab->IsVisible());
        EXPECT_FLOAT_EQ(first->GetPosition().x + 120.0f * static_cast<float>(n - 1), tab->GetPosition().x);
        EXPECT_EQ("MarineSelect:" + std::to_string(n), tab->GetEventHandler(UIE_ONCLICK));
        EXPECT_EQ("MarineFocus:" + std::to_string(n), tab->GetEventHandler(UIE_ONACTIVATE));
    }
    EXPECT_EQ(nullptr, Tab(5));
    // Four tabs fit 1280 pixels unscaled.
    EXPECT_FLOAT_EQ(1.0f, m_tabs->GetScale());
}

TEST_F(GameHudMarineTabsTest, TabsFollowSelectionAndDeath)
{
    if (m_world->GetSquad().GetSlots().size() < 2)
        m_world->GetSquad().AddMarines(vect2f(50.0f, 50.0f),
                                       2 - static_cast<int>(m_world->GetSquad().GetSlots().size()));
    std::vector<SquadSlot>& slots = m_world->GetSquad().GetSlots();
    ASSERT_GE(slots.size(), 2u);
    CEntity* first = m_world->GetSquad().GetSquadMarine(slots[0]);
    CEntity* second = m_world->GetSquad().GetSquadMarine(slots[1]);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    m_world->GetSelection().push_back(EHandle<>(first));
    Step();
    ASSERT_NE(nullptr, Tab(1));
    ASSERT_NE(nullptr, Tab(2));
    EXPECT_TRUE(Tab(1)->IsSelected());
    EXPECT_FALSE(Tab(2)->IsSelected());
    EXPECT_FALSE(Tab(2)->IsDead());

    // The second marine dies: its tab shows its weapon's name over the
    // respawn's progress.
    second->Kill();
    slots[1].respawnDelay = 1000;
    slots[1].respawnCountdown = 750;
    Step();
    EXPECT_TRUE(Tab(2)->IsDead());
    EXPECT_STREQ("Dead", Tab(2)->GetStateName());

    // The bar is given 1 - time left / respawn time as it is: a countdown
    // set beyond its respawn time fills it below nothing.
    CUICounterDisplay* bar = Tab(2)->GetChild("Bar")->ToCUICounterDisplay();
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(bar->GetCount(), 1);
    slots[1].respawnCountdown = 3000;
    Step();
    EXPECT_LT(bar->GetFilled(), 0);
}

// A row with no width at all has nothing to fit: it draws nothing rather
// than taking an infinite scale.
TEST_F(GameHudMarineTabsTest, ARowWithoutWidthGetsNoInfiniteScale)
{
    m_tabs->Clear();
    m_tabs->SetOffset(vect2f(0.0f, 0.0f));
    m_world->GetGameHud().RefreshMarineTabs(m_world->GetSquad().GetSlots());
    EXPECT_TRUE(std::isfinite(m_tabs->GetScale()));
    EXPECT_FLOAT_EQ(0.0f, m_tabs->GetScale());
}

// The HUD's pointer pane points at the level's entities: a notice the world
// adds shows a pointer, a click on it moves the camera there and selects the
// marine, and releasing the handle takes the pointer away.
TEST_F(GameHudMarineTabsTest, ThePointerPaneShowsTheWorldsNoticesAndTakesClicks)
{
    if (m_world->GetSquad().GetSlots().empty())
        m_world->GetSquad().AddMarines(vect2f(50.0f, 50.0f), 1);
    CEntity* marine = m_world->GetSquad().GetSquadMarine(m_world->GetSquad().GetSlots()[0]);
    ASSERT_NE(nullptr, marine);
    CUIPointerPane* pane = m_world->GetGameHud().GetRoot().GetChild("pointer_pane")->ToCUIPointerPane();
    ASSERT_NE(nullptr, pane);
    PointerHandle handle = m_world->GetHudLink().AddPointerNotice(marine, PNT_IDLE_SOLDIER);
    ASSERT_EQ(1u, pane->GetPointers().size());
    for (int i = 0; i < 20; ++i)
        Step();
    const CUIPointerPane::PointerView pointer = pane->GetPointers()[0];
    EXPECT_EQ("IDLE MARINE", pointer.label);
    EXPECT_FLOAT_EQ(1.0f, pointer.fade);

    m_world->GetSelection().clear();
    // The click as the pane takes it (where the pointer lies, the HUD's
    // panels may cover it).
    EXPECT_TRUE(pane->OnMouseMove(pointer.pos));
    EXPECT_TRUE(pane->OnMouseButton(0, pointer.pos, true));
    ASSERT_EQ(1u, m_world->GetSelection().size());
    EXPECT_EQ(marine, m_world->GetSelection()[0].GetPtr());
    EXPECT_FLOAT_EQ(marine->GetPos().x, m_world->GetCamera().GetTargetPos().x);

    handle.Release();
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(pane->GetPointers().empty());
}
} // namespace

namespace
{
// What a player sees of these widgets in a level: the squad's tabs, a
// mutation with its tip, objectives, notices and a pointer, over the test
// yard. Set KRELVANE_HUD_WIDGETS_SCREENSHOT to a file to look at it.
TEST_F(GameHudMarineTabsTest, TheSquadMutationObjectiveAndNoticeWidgetsDrawInTheLevel)
{
    const int missing = 3 - static_cast<int>(m_world->GetSquad().GetSlots().size());
    if (missing > 0)
        m_world->GetSquad().AddMarines(vect2f(50.0f, 50.0f), missing);
    std::vector<SquadSlot>& slots = m_world->GetSquad().GetSlots();
    ASSERT_GE(slots.size(), 3u);
    m_world->GetSelection().push_back(EHandle<>(m_world->GetSquad().GetSquadMarine(slots[0])));
    m_world->GetSquad().GetSquadMarine(slots[2])->Kill();
    slots[2].respawnDelay = 1000;
    slots[2].respawnCountdown = 400;

    CUIParent& root = m_world->GetGameHud().GetRoot();
    CUIMutationList* mutations = root.GetChild("MutationList")->ToCUIMutationList();
    CUIObjectivesList* objectives = root.GetChild("Objectives")->ToCUIObjectivesList();
    CUINoticeList* notices = root.GetChild("NoticeList")->ToCUINoticeList();
    ASSERT_NE(nullptr, mutations);
    ASSERT_NE(nullptr, objectives);
    ASSERT_NE(nullptr, notices);
    mutations->SetVisible(true);
    mutations->AddMutation("ZU_RUST", "WeaponTech", "RUST", "Human structures become susceptible to poison.");
    mutations->AddMutation("ZU_CLONES", "WeaponFlame", "CLONES", "Aliens split in two when they die.");
    objectives->AddObjectiveLine("hold", "Hold the north point", false);
    objectives->AddObjectiveLine("hives", "Destroy the hives", true);
    notices->AddNotice("Invalid Build Location", "", CColour(1.0f, 0.54f, 0.24f, 1.0f));
    m_world->GetHudLink().AddPointerNotice(m_world->GetSquad().GetSquadMarine(slots[1]), PNT_IDLE_SOLDIER);
    for (int i = 0; i < 20; ++i)
        Step();
    // Hover the first mutation's icon: the row hangs from the top left.
    root.DispatchMouseMove(root.PointToOuter(vect2f(28.0f, 720.0f - 138.0f)));

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    m_world->Draw(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_HUD_WIDGETS_SCREENSHOT");

    // The tabs' health pips in the squad panel (drawing y 74..82 from the top):
    // the selected tab's bright green, the dead tab's respawn in red.
    EXPECT_GT(CountColour(64, 720 - 86, 134, 720 - 70, 0x7c, 0xff, 0x9e, 30), 60)
        << "the selected tab's pips";
    EXPECT_GT(CountColour(304, 720 - 86, 374, 720 - 70, 0xe0, 0x50, 0x30, 30), 15)
        << "the dead tab's respawn";
    // The two mutation icons below the squad panel.
    EXPECT_GT(CountColour(10, 720 - 156, 94, 720 - 120, 0xe0, 0x6a, 0x50, 40), 100);
    // The objectives' green tick.
    EXPECT_GT(CountColour(10, 0, 300, 720, 0x4e, 0xe0, 0x7a, 20), 20);
}
} // namespace

namespace
{
struct WindowSize
{
    int width;
    int height;
};

// A picked marine's card takes its named place "selected", (-2.8, -5.0) in
// the HUD's units, which count y upwards: on the screen it drops about five
// pixels below the row and a little to the left, at any window size. Set
// KRELVANE_PICKED_TAB_DIR to a folder to look at the pictures.
class PickedMarineTabTest : public GameHudMarineTabsTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    PickedMarineTabTest() : GameHudMarineTabsTest(GetParam().width, GetParam().height) {}

    // The centre, in window pixels, of the health pips drawn inside a tab's
    // bounds: every pip of a healthy marine is lit green, picked or not.
    bool PipCentre(CUIMarineTab& tab, vect2f& centre)
    {
        CUIParent& root = m_world->GetGameHud().GetRoot();
        const rectf box = root.RectToOuter(m_tabs->RectToOuter(tab.GetBounds()));
        double sumX = 0.0;
        double sumY = 0.0;
        int count = 0;
        for (int y = static_cast<int>(box.minY); y < static_cast<int>(box.maxY); ++y)
            for (int x = static_cast<int>(box.minX); x < static_cast<int>(box.maxX); ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (p.g > 170 && p.g > p.r + 50 && p.g > p.b + 40)
                {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        if (count < 20)
            return false;
        centre = vect2f(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
        return true;
    }
};

TEST_P(PickedMarineTabTest, DropsBelowItsNeighbours)
{
    const int missing = 3 - static_cast<int>(m_world->GetSquad().GetSlots().size());
    if (missing > 0)
        m_world->GetSquad().AddMarines(vect2f(50.0f, 50.0f), missing);
    std::vector<SquadSlot>& slots = m_world->GetSquad().GetSlots();
    ASSERT_GE(slots.size(), 3u);
    m_world->GetSelection().clear();
    m_world->GetSelection().push_back(EHandle<>(m_world->GetSquad().GetSquadMarine(slots[1])));
    // Long enough for the 300 ms slide to end.
    for (int i = 0; i < 25; ++i)
        Step();
    ASSERT_TRUE(Tab(2)->IsSelected());
    ASSERT_FALSE(Tab(1)->IsSelected());
    ASSERT_FALSE(Tab(3)->IsSelected());

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    m_world->Draw(16);
    if (const char* dir = std::getenv("KRELVANE_PICKED_TAB_DIR"))
        SaveReadBuffer(std::string(dir) + "/picked_tab_" + std::to_string(m_windowWidth) + "x" +
                           std::to_string(m_windowHeight) + ".ppm",
                       m_windowWidth, m_windowHeight);

    vect2f left, picked, right;
    ASSERT_TRUE(PipCentre(*Tab(1), left)) << "no pips on the first card";
    ASSERT_TRUE(PipCentre(*Tab(2), picked)) << "no pips on the picked card";
    ASSERT_TRUE(PipCentre(*Tab(3), right)) << "no pips on the third card";
    // The unpicked cards share their row.
    EXPECT_NEAR(left.y, right.y, 0.5f);
    // Five HUD units down (y up), give or take how the pips' edges raster.
    EXPECT_NEAR(picked.y - left.y, -5.0f, 1.5f) << "the picked card is not below the row";
    // 120 to the right of the first card, less 2.8.
    EXPECT_NEAR(picked.x - left.x, 117.2f, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PickedMarineTabTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& size)
                         { return std::to_string(size.param.width) + "x" + std::to_string(size.param.height); });
} // namespace
