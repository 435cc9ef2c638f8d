#include "LevelPlans.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/LevelLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/hud/GameHud.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The late missions as a player sees them in the thick of it: each played by
// its own plan up to a moment of its fight, then drawn with the game's art
// and its HUD. Set KRELVANE_MISSION_LOOK_DIR to a folder to get each picture
// there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;
// How near an alien must be for the squad to be in a fight.
constexpr float kFightReach = 60.0f;
// How much longer play may run to find the fight.
constexpr int kSeekMs = 60000;
// The top of the text reader on the 1280 x 720 HUD, in window pixels from
// the top.
constexpr float kReaderTop = 400.0f;

class MissionLookTest : public CLevelLookTest
{
protected:
    MissionLookTest() : CLevelLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
};

struct LookCase
{
    const char* level;
    // Into play when the picture is taken: a moment the plan is fighting.
    int ms;
};
} // namespace

TEST_F(MissionLookTest, TheLateMissionsShowTheSquadFightingUnderItsHud)
{
    const LookCase cases[] = {
        {"missions/mission7.lua", 240000},
        {"missions/mission8.lua", 60000},
        {"missions/mission9.lua", 200000},
    };
    for (const LookCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", std::string("DATA:levels/") + c.level);
        params.SetParam("MissionName", c.level);
        CGameState* state = PlaceLevel(params);
        CGameWorld* world = GameWorldOf(state);
        ASSERT_NE(nullptr, world);
        ASSERT_FALSE(state->HasFailed());
        state->Enter(0);
        ASSERT_TRUE(GameHudOf(*world).IsBuilt());

        CScriptedPlayer player(*state, *world, kStep);
        std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(c.level);
        ASSERT_NE(nullptr, plan);
        IEntityWorld& entities = EntitiesOf(*world);
        // Played to the moment, then on until an alien is near the squad.
        // The marine with the most alien creatures near it (the one guarding
        // a point behind may stand apart from the rest); the view goes to it.
        auto fighter = [&]() -> CEntity*
        {
            CEntity* busiest = nullptr;
            int most = 0;
            for (CEntity* marine : player.Squad())
            {
                int near = 0;
                for (const CEntity* alien : EntityListOf(*world))
                    if (alien->GetTeam() == TEAM_RED && !alien->GetIsDead() && !alien->GetBuilding() &&
                        (alien->GetPos() - marine->GetPos()).Length() < kFightReach)
                        ++near;
                if (near > most)
                {
                    most = near;
                    busiest = marine;
                }
            }
            return busiest;
        };
        auto fighting = [&] { return fighter() != nullptr; };
        while ((player.GetSteps() * kStep < c.ms ||
                (!fighting() && player.GetSteps() * kStep < c.ms + kSeekMs)) &&
               !entities.GetIsGameOver())
        {
            plan->Turn(player);
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver())
                player.Step();
        }
        ASSERT_FALSE(entities.GetIsGameOver()) << "the picture is of play, not of its end";
        ASSERT_FALSE(player.Squad().empty());
        CEntity* marine = fighter();
        ASSERT_NE(nullptr, marine) << "the squad is in a fight";
        // The view centred on the fighting marine, just above the text
        // reader, which takes the lower middle of the screen.
        CameraOf(*world).SetPosAndTarget(marine->GetPos());
        player.Step();
        EXPECT_LT(player.OnScreen(marine->GetPos()).y, kReaderTop) << "the marine is hidden by the reader";

        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        DrawWorld(*world, kStep);
        std::string name = c.level;
        name = name.substr(name.find('/') + 1);
        SavePictureIfAsked("KRELVANE_MISSION_LOOK_DIR", "KRELVANE_MISSION_LOOK_FILE",
                           name.substr(0, name.find('.')));
        // The squad's tabs along the top left name each marine's gun in white
        // (read back y up; their health pips change colour with wounds).
        EXPECT_GT(CountColour(24, kHeight - 76, 740, kHeight - 58, 0xff, 0xff, 0xff, 40), 60) << "the tabs";
        m_host.reset();
    }
}
