#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/fakes/FakeHumanForces.h"
#include "ui/UIElement.h"
#include "ui/UIMutationList.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/hud/GameHud.h"
#include "world/core/PointerTypes.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"
#include "world/squad/WorldSquad.h"
#include "map/VectorMap.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The skirmish the skirmish menu starts, running, with every widget of its
// HUD showing at once: the squad's tabs, mutations, objectives, notices, the
// banner, an edge pointer, the open armoury menu, the chopper strike, the
// prompt with the event indicator and the world's tooltip. Set
// KRELVANE_SKIRMISH_HUD_SCREENSHOT to a file to look at it.
class SkirmishHudTest : public CGameLookTest
{
protected:
    SkirmishHudTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        params.SetParam("LevelSeed", "20261214");
        m_host = std::make_unique<CFakeGameStateHost>(std::set<std::string>{}, kWidth, kHeight);
        // No marine class of the game's own exists yet: the fake human side
        // makes the squad.
        m_world = MakeLaunchedWorld(m_host.get(), params, Attach<IHumanForces>(&m_forces));
        ASSERT_NE(nullptr, m_world);
        ASSERT_FALSE(StateOf(*m_world).HasFailed());
        StateOf(*m_world).Enter(0);
        ASSERT_TRUE(GameHudOf(*m_world).IsBuilt());
    }
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }
    CUIElement* Named(const std::string& name)
    {
        CUIParent& root = GameHudOf(*m_world).GetRoot();
        CUIElement* element = root.GetChild(name);
        return root.IsPlaceholder(element) ? nullptr : element;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CFakeGameStateHost> m_host;
    CFakeHumanForces m_forces;
    HeadlessWorld m_world;
};

TEST_F(SkirmishHudTest, EveryWidgetShowsInARunningSkirmish)
{
    CWorldHudLink& link = HudLinkOf(*m_world);
    CUIMutationList* mutations = Named("MutationList") ? Named("MutationList")->ToCUIMutationList() : nullptr;
    CUIObjectivesList* objectives =
        Named("Objectives") ? Named("Objectives")->ToCUIObjectivesList() : nullptr;
    ASSERT_NE(nullptr, mutations);
    ASSERT_NE(nullptr, objectives);
    mutations->SetVisible(true);
    mutations->AddMutation("ZU_RUST", "WeaponTech", "RUST", "Human structures become susceptible to poison.");
    mutations->AddMutation("ZU_CLONES", "WeaponFlame", "CLONES", "Aliens split in two when they die.");
    objectives->AddObjectiveLine("hold", "Hold the landing zone", false);
    objectives->AddObjectiveLine("hives", "Destroy the hives", true);

    // The squad of four stands at the map's centre, in view; play runs a
    // second and its tabs fill.
    const CVectorMap& map = EntitiesOf(*m_world).GetVectorMap();
    const vect2f middle(map.GetWidth() / 2.0f, map.GetHeight() / 2.0f);
    SquadOf(*m_world).AddMarines(middle, 4);
    CameraOf(*m_world).Reset(middle);
    for (int i = 0; i < 60; ++i)
        StepWorld(*m_world, 16);
    // An edge pointer at a marine of the squad.
    ASSERT_FALSE(SquadOf(*m_world).GetSlots().empty());
    CEntity* marine = SquadOf(*m_world).GetSquadMarine(SquadOf(*m_world).GetSlots().back());
    ASSERT_NE(nullptr, marine);
    EXPECT_TRUE(link.AddPointerNotice(marine, PNT_IDLE_SOLDIER).IsValid());
    ASSERT_TRUE(link.AddAnnouncement("Hive destroyed"));
    EntitiesOf(*m_world).AddNotice("Group 1 Bound", false);
    EntitiesOf(*m_world).AddNotice("Hive under attack", true);
    // The banner slides in.
    for (int i = 0; i < 70; ++i)
        StepWorld(*m_world, 16);
    // As the construction bar's BUILD button opens it.
    Named("armouryMenu")->SetVisible(true);
    link.ShowCommandPrompt(CommandPrompt{"Select Destination", true});
    link.SetEventIndicator("Press T for the tutorial");
    link.ShowTooltip("Build points buy turrets, mines and more.", vect2f(640.0f, 300.0f));

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    DrawWorld(*m_world, 16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_SKIRMISH_HUD_SCREENSHOT");

    // Read back in window pixels, y up. The banner's orange words across the
    // top (the screen once gave it no font and a clear colour: nothing showed).
    EXPECT_GT(CountColour(340, kHeight - 160, 940, kHeight - 120, 0xf2, 0xa3, 0x3a, 30), 400) << "the banner";
    // The four tabs' green health pips in the squad panel.
    EXPECT_GT(CountColour(24, kHeight - 86, 500, kHeight - 70, 0x5c, 0xd6, 0x7a, 50), 120) << "the tabs";
    // The world's tooltip box is not part of the level's frame.
    EXPECT_EQ(CountColour(480, kHeight - 450, 800, kHeight - 390, 0xe6, 0xe6, 0xe6, 12), 0)
        << "the tooltip box";
    // The prompt line in orange and the armoury menu's white title.
    EXPECT_GT(CountColour(440, kHeight - 606, 840, kHeight - 566, 0xf2, 0xa3, 0x3a), 100) << "the prompt";
    EXPECT_GT(CountColour(900, kHeight - 548, 1040, kHeight - 526, 0xff, 0xff, 0xff, 30), 60)
        << "the armoury";
    EXPECT_FALSE(StateOf(*m_world).HasFailed());
}
} // namespace
