#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "mission/Lesson.h"
#include "online/Profile.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/draw/WorldDrawing.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>

// Dig In as a recruit sees it once the outpost is his and he opens the
// armoury with B, as the Sergeant asks: the view has glided to the build
// sites, and a click on the turret's pad or on the gap for the mines lands
// on the map, not on the menu that opens over the right of the screen (the
// gap used to lie under it at 1280 x 720). Drawn with the game's art at two
// window sizes; set KRELVANE_DIG_IN_DIR to a folder to get the pictures.

namespace
{
constexpr int kStep = 16;
// Long enough for the squad to walk onto the outpost and take it.
constexpr int kTakeMs = 60000;
// The view's glide to the sites, and the Sergeant's words read before the
// menu is opened.
constexpr int kReadMs = 6000;
// An arrow's light pixels round its place (pixels), and the least of them
// its drawing leaves.
constexpr int kArrowBox = 24;
constexpr int kArrowInk = 20;

class DigInLookTest : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    DigInLookTest() : CGameLookTest(GetParam().width, GetParam().height) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        // The keys a new profile starts with, which the plans and B are read through.
        ASSERT_NO_FATAL_FAILURE(UseDefaultKeyBindings());
    }
    void TearDown() override
    {
        m_host.reset();
        CProfile::GetInstance().Clear();
        CGameLookTest::TearDown();
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
};
} // namespace

TEST_P(DigInLookTest, TheArmouryOpensWithTheBuildSitesClearOfIt)
{
    CCampaignProgressLog log(CProfile::GetInstance());
    CCampaignModel campaign(log);
    ASSERT_TRUE(campaign.LoadCampaign("DATA:levels/campaign.xml"));
    const CLesson* lesson = nullptr;
    for (const auto& each : campaign.GetLessons())
        if (each->GetName() == "tutorial_structures")
            lesson = each.get();
    ASSERT_NE(nullptr, lesson);
    CGameState* state = nullptr;
    CGameWorld* world = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        EnterLevel(*m_host, campaign.MakeLaunchParams(campaign.CreateLessonNode(*lesson)), state, world));
    state->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
    CScriptedPlayer player(*state, *world, kStep);

    // The squad walked onto the outpost as the Sergeant's first words ask.
    const CEntity* outpost = player.Find("Outpost_Point");
    ASSERT_NE(nullptr, outpost);
    player.Step(1000 / kStep);
    player.SendSquad(outpost->GetPos() + vect2f(1.0f, 1.0f));
    ASSERT_TRUE(player.StepUntil([&] { return player.ObjectiveShown("Lay a minefield"); }, kTakeMs))
        << "the outpost was not taken";

    // Hands off while the view glides and the words are read, then B as the
    // mines' line says.
    player.Step(kReadMs / kStep);
    player.PressKey(SDLK_b);
    player.Step(20);
    ASSERT_TRUE(player.IsHudShown("armouryMenu"));

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    glAlphaFunc(GL_GREATER, 0.3f);
    DrawWorld(*world, kStep);
    if (const char* dir = std::getenv("KRELVANE_DIG_IN_DIR"))
    {
        const std::string file = std::string(dir) + "/dig_in_" + WindowSizeName({GetParam(), 0}) + ".ppm";
        setenv("KRELVANE_DIG_IN_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_DIG_IN_FILE");
    }
    for (const char* site : {"TurretPad", "MineGap"})
    {
        SCOPED_TRACE(site);
        const CEntity* marker = player.Find(site);
        ASSERT_NE(nullptr, marker);
        const vect2f at = marker->GetPos();
        ASSERT_TRUE(player.InView(at, kArrowBox)) << "the site is out of the view";
        // Its arrow is drawn beside it, on the map (the pad lies near the
        // squad panel, its arrow on its inner side, in the band along the
        // pointers' edge where an arrow may also stand for a thing beyond).
        bool drawn = false;
        for (const CEntity* pointed :
             player.PointedAmong([&](const CEntity& entity) { return &entity == marker; }))
            drawn = drawn || pointed == marker;
        EXPECT_TRUE(drawn) << "no arrow names the site";
        const vect2f screen = player.OnScreen(at);
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        EXPECT_GT(CountColour(x - 3 * kArrowBox, y - 3 * kArrowBox, x + 3 * kArrowBox, y + 3 * kArrowBox,
                              0xf0, 0xf0, 0xf0),
                  kArrowInk)
            << "no arrow drawn by the site";
        // The pointer on the site is on the map, not on a panel.
        player.PointAt(at);
        EXPECT_FALSE(DrawingOf(*world).GetPointerOverUI()) << "a click on the site lands on the HUD";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DigInLookTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}), WindowSizeName);
