#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "ui/UIGroup.h"
#include "ui/UIMarineTab.h"
#include "ui/UIParent.h"
#include "world/EHandle.h"
#include "world/GameHud.h"
#include "world/GameWorld.h"
#include "world/WorldSquad.h"

#include "OptionsHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The test yard's HUD with a squad made by the fake human side.
class GameHudMarineTabsTest : public CGameLookTest
{
protected:
    GameHudMarineTabsTest() : CGameLookTest(1280, 720) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
        params.SetParam("LevelSeed", "7");
        m_host = std::make_unique<COptionsHost>(std::set<std::string>{}, 1280, 720);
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

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<COptionsHost> m_host;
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
    CEntity* first = slots[0].GetMarine(m_world->GetSquad());
    CEntity* second = slots[1].GetMarine(m_world->GetSquad());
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
} // namespace
