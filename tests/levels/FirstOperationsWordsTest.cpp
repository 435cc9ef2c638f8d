#include "LevelPlans.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "mission/CapturePoint.h"
#include "mission/Lesson.h"
#include "online/Profile.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/WindowSize.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIPointerPane.h"
#include "ui/UITextReader.h"
#include "world/MissionFakes.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/DefTower.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

// The first three operations as a person meets them, played by their plans
// from their words: every line the Commander and the scout say fits on one
// page of the reader, so nothing that must be done (or that loses the
// operation) waits behind a page a player never turns before the line goes;
// and at the moments the words point at something, the arrows stand there.
// Drawn with the game's art at two window sizes; set
// KRELVANE_OPERATION_WORDS_DIR to a folder to get the pictures there.

namespace
{
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;
constexpr int kLimitMs = 10 * 60000;
// An arrow this near the edge of the arrows' pane (pixels) stands there for
// a thing beyond the view, as the scripted player reads the arrows.
constexpr float kEdgeBand = 80.0f;
// The square round an arrow's place searched for its light pixels, and the
// least of them an arrow's drawing leaves.
constexpr int kArrowBox = 24;
constexpr int kArrowInk = 20;
// A second of frames.
constexpr int kSettleSteps = 60;
// Half a second into a point's capture.
constexpr int kCaptureSettleSteps = 30;

class FirstOperationsWordsTest : public CGameLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    FirstOperationsWordsTest() : CGameLookTest(GetParam().width, GetParam().height) {}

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

    // A moment of play worth a picture: when the condition first holds, the
    // picture is drawn, saved under the name and checked by look().
    struct Moment
    {
        const char* picture;
        std::function<bool(CScriptedPlayer&)> reached;
        bool taken = false;
        // Frames the condition has held: the picture waits a second for
        // what it shows to settle (an arrow fades in).
        int held = 0;
        int settle = kSettleSteps;
    };

    // Plays the operation (its campaign name) by its plan as the campaign
    // launches it; every line said must fit one page of the reader.
    void PlayWatchingTheWords(const std::string& name, const std::string& level, std::vector<Moment>& moments)
    {
        m_host = std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
        CCampaignProgressLog log(CProfile::GetInstance());
        CCampaignModel campaign(log);
        ASSERT_TRUE(campaign.LoadCampaign("DATA:levels/campaign.xml"));
        const CLesson* operation = nullptr;
        for (const auto& lesson : campaign.GetLessons())
            if (lesson->GetName() == name)
                operation = lesson.get();
        ASSERT_NE(nullptr, operation);
        CGameState* state = nullptr;
        CGameWorld* world = nullptr;
        ASSERT_NO_FATAL_FAILURE(EnterLevel(
            *m_host, campaign.MakeLaunchParams(campaign.CreateLessonNode(*operation)), state, world));
        state->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
        CScriptedPlayer player(*state, *world, kStep);
        std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
        ASSERT_NE(nullptr, plan);

        IEntityWorld& entities = EntitiesOf(*world);
        CUIParent* hud = HudLinkOf(*world).GetRoot();
        ASSERT_NE(nullptr, hud);
        CUIElement* element = hud->GetChild("TutorialTextReader");
        CUITextReader* reader = hud->IsPlaceholder(element) ? nullptr : element->ToCUITextReader();
        ASSERT_NE(nullptr, reader);
        int mostPages = 0;
        int mostPagesAt = 0;
        player.SetAfterStep(
            [&]
            {
                if (reader->GetPageCount() > mostPages)
                {
                    mostPages = reader->GetPageCount();
                    mostPagesAt = entities.GetSimTime();
                }
            });
        while (!entities.GetIsGameOver() && player.GetSteps() * kStep < kLimitMs)
        {
            plan->Turn(player);
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver())
            {
                player.Step();
                for (Moment& moment : moments)
                    if (!moment.taken &&
                        (moment.held = moment.reached(player) ? moment.held + 1 : 0) > moment.settle)
                    {
                        moment.taken = true;
                        Draw(*world, moment.picture);
                        SCOPED_TRACE(moment.picture);
                        ExpectArrowsOnTheirThings(player, *world);
                    }
            }
        }
        player.SetAfterStep(nullptr);
        EXPECT_TRUE(entities.GetIsGameOver()) << name << " did not end";
        EXPECT_LE(mostPages, 1) << name << " said a line of " << mostPages << " pages at " << mostPagesAt
                                << " ms: its end waits behind a page the line goes before it is turned";
        for (const Moment& moment : moments)
            EXPECT_TRUE(moment.taken) << name << " never came to " << moment.picture;
        m_host.reset();
    }

    // Every training arrow the HUD shows stands beside the thing it points
    // at, or at the window's edge the way that thing lies; and it is drawn
    // there, bright on the map.
    void ExpectArrowsOnTheirThings(CScriptedPlayer& player, CGameWorld& world)
    {
        CUIParent* hud = HudLinkOf(world).GetRoot();
        CUIElement* element = hud ? hud->GetChild("pointer_pane") : nullptr;
        CUIPointerPane* pane =
            element && !hud->IsPlaceholder(element) ? element->ToCUIPointerPane() : nullptr;
        ASSERT_NE(nullptr, pane);
        // Arrows for things beyond the view stand at the pane's edge, which
        // runs between the squad panel and the bottom panels.
        const rectf& edge = pane->GetRect();
        size_t inside = 0;
        for (const CUIPointerPane::PointerView& pointer : pane->GetPointers())
        {
            if (pointer.kind != CUIPointerPane::kTrainingArrowKind ||
                pointer.state == CUIPointerPane::PS_LEAVING)
                continue;
            const vect2f& at = pointer.pos;
            const float fromEdge = std::min(std::min(at.x - edge.minX, edge.maxX - at.x),
                                            std::min(at.y - edge.minY, edge.maxY - at.y));
            inside += fromEdge < kEdgeBand ? 0 : 1;
            const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
            EXPECT_GT(
                CountColour(x - kArrowBox, y - kArrowBox, x + kArrowBox, y + kArrowBox, 0xf0, 0xf0, 0xf0),
                kArrowInk)
                << "no arrow drawn at (" << x << ", " << y << ")";
        }
        EXPECT_LE(inside, player.Pointed().size()) << "an arrow inside the window points at nothing drawn";
    }

    void Draw(CGameWorld& world, const std::string& picture)
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        DrawWorld(world, kStep);
        if (const char* dir = std::getenv("KRELVANE_OPERATION_WORDS_DIR"))
        {
            const std::string file = std::string(dir) + "/" + picture + "_" +
                                     std::to_string(GetParam().width) + "x" +
                                     std::to_string(GetParam().height) + ".ppm";
            setenv("KRELVANE_OPERATION_WORDS_FILE", file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked("KRELVANE_OPERATION_WORDS_FILE");
        }
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
};
} // namespace

TEST_P(FirstOperationsWordsTest, LandfallSaysWhatToDoOnOnePageAndPointsAtIt)
{
    std::vector<Moment> moments = {
        {"landfall_opening", [](CScriptedPlayer& player) { return player.GetSteps() * kStep >= 1000; }},
        // The hive is down: the pad's arrow asks the squad onto it.
        {"landfall_pad",
         [](CScriptedPlayer& player)
         {
             const CCapturePoint* pad = player.Point("LZ_Point");
             return pad && !pad->GetHive() && !pad->IsLocked();
         }},
    };
    PlayWatchingTheWords("mission0", "missions/mission0.lua", moments);
}

TEST_P(FirstOperationsWordsTest, PerimeterSaysWhatToDoOnOnePageAndPointsAtIt)
{
    std::vector<Moment> moments = {
        // The Commander asks for the turret and the mines, the scout's
        // arrows on the gaps.
        {"perimeter_dig_in", [](CScriptedPlayer& player)
         { return player.IsHudShown("#UIHilight:constructionMenu:Toggle:Armoury"); }},
    };
    PlayWatchingTheWords("mission0_1", "missions/mission0_1.lua", moments);
}

TEST_P(FirstOperationsWordsTest, RidgeLineSaysWhatToDoOnOnePageAndPointsAtIt)
{
    std::vector<Moment> moments = {
        {"ridge_opening", [](CScriptedPlayer& player) { return player.GetSteps() * kStep >= 1000; }},
        // Up the slope, the scout marks the tower in the view.
        {"ridge_tower",
         [](CScriptedPlayer& player)
         {
             for (const CEntity* pointed : player.Pointed())
                 if (dynamic_cast<const IDefTower*>(pointed))
                     return true;
             return false;
         }},
        // The squad on the west crest's point, its hive down: the point's
        // ring fills as it is taken, which lasts two seconds.
        {"ridge_crest_taken",
         [](CScriptedPlayer& player)
         {
             const CCapturePoint* crest = player.Point("West_Crest");
             return crest && crest->GetIsBeingCaptured();
         },
         false, 0, kCaptureSettleSteps},
    };
    PlayWatchingTheWords("mission1", "missions/mission1.lua", moments);
}

INSTANTIATE_TEST_SUITE_P(Windows, FirstOperationsWordsTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}), WindowSizeName);
