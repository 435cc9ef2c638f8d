#include "LevelLook.h"
#include "LevelPlans.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/LevelLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// What a player sees of the first missions of the campaign in play: each
// launched as the campaign launches it, played by its own plan for a while
// and drawn with the game's art. Set KRELVANE_MISSION_LOOK_DIR to a folder
// to get each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;

using Look = LevelLook;

class FirstMissionsLookTest : public CLevelLookTest
{
protected:
    FirstMissionsLookTest() : CLevelLookTest(kWidth, kHeight) {}

    Look PlayAndDraw(const std::string& level, int ms)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/" + level);
        params.SetParam("MissionName", level);
        CGameState* state = PlaceLevel(params);
        CGameWorld* world = GameWorldOf(state);
        EXPECT_NE(nullptr, world);
        if (!world || state->HasFailed())
            return Look();
        state->Enter(0);
        CScriptedPlayer player(*state, *world, kStep);
        std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
        EXPECT_NE(nullptr, plan) << level << " has no plan";
        IEntityWorld& entities = EntitiesOf(*world);
        while (plan && player.GetSteps() * kStep < ms && !entities.GetIsGameOver())
        {
            plan->Turn(player);
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver())
                player.Step();
        }
        if (!player.Squad().empty())
            player.LookAt(player.SquadCentre());

        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*world, kStep);
        const std::string name = level.substr(level.find('/') + 1);
        SavePictureIfAsked("KRELVANE_MISSION_LOOK_DIR", "KRELVANE_MISSION_LOOK_FILE",
                           name.substr(0, name.find('.')));
        return SampleLevelLook(m_gl, kWidth, kHeight);
    }
};
} // namespace

// Landfall is drawn in the caves' colours, Perimeter on the overgrown
// surface: the same squad in play, two different grounds.
TEST_F(FirstMissionsLookTest, TheFirstMissionsInPlayShowTheirOwnGround)
{
    struct Case
    {
        const char* level;
        int ms;
    };
    const Case cases[] = {
        {"missions/mission0.lua", 40000},
        {"missions/mission0_1.lua", 70000},
    };
    Look looks[2];
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].level);
        looks[i] = PlayAndDraw(cases[i].level, cases[i].ms);
        // Most of the screen shows floor or wall, not the clear colour.
        EXPECT_GT(looks[i].lit, 50);
    }
    const double difference = std::abs(looks[0].r - looks[1].r) + std::abs(looks[0].g - looks[1].g) +
                              std::abs(looks[0].b - looks[1].b);
    EXPECT_GT(difference, 6.0) << "the caves and the surface look alike";
}
