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

// What a player sees of three campaign missions in play, each played by its
// own plan and drawn with the game's art: the colony's streets, the spore
// fields in the jungle and the tunnels in the caves. Set
// KRELVANE_MISSION_LOOK_DIR to a folder to get each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;
// Far enough in that the squad is in a fight, not yet at the end.
constexpr int kPlayMs = 45000;

using Look = LevelLook;

class MidCampaignLookTest : public CLevelLookTest
{
protected:
    MidCampaignLookTest() : CLevelLookTest(kWidth, kHeight) {}

    Look PlayAndDraw(const std::string& level)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/" + level);
        // As the campaign screen launches it: by its campaign name, with the
        // upgrades the player has not bought locked.
        const std::string name = level.substr(level.find('/') + 1);
        params.SetParam("MissionName", name.substr(0, name.find('.')));
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        CGameState* state = PlaceLevel(params);
        CGameWorld* world = GameWorldOf(state);
        EXPECT_NE(nullptr, world);
        if (!world || state->HasFailed())
            return Look();
        state->Enter(0);
        CScriptedPlayer player(*state, *world, kStep);
        std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
        EXPECT_NE(nullptr, plan) << level;
        if (!plan)
            return Look();
        IEntityWorld& entities = EntitiesOf(*world);
        while (player.GetSteps() * kStep < kPlayMs && !entities.GetIsGameOver())
        {
            plan->Turn(player);
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver())
                player.Step();
        }
        EXPECT_FALSE(entities.GetIsGameOver()) << level << " ended before its picture";
        if (!player.Squad().empty())
            player.LookAt(player.SquadCentre());

        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*world, kStep);
        SavePictureIfAsked("KRELVANE_MISSION_LOOK_DIR", "KRELVANE_MISSION_LOOK_FILE",
                           name.substr(0, name.find('.')));
        return SampleLevelLook(m_gl, kWidth, kHeight);
    }
};
} // namespace

TEST_F(MidCampaignLookTest, ThreeMissionsInPlayShowTheirGroundAndTheirSkin)
{
    const Look town = PlayAndDraw("missions/mission3.lua");
    const Look fields = PlayAndDraw("missions/mission5.lua");
    const Look caves = PlayAndDraw("missions/mission6.lua");
    // The view is on the squad, inside the map: floor and walls fill most of it.
    for (const Look* look : {&town, &fields, &caves})
        EXPECT_GT(look->lit, 50);
    // The spore fields are drawn in the jungle's greens, the tunnels in the
    // caves' colours: the greener picture is the jungle's.
    EXPECT_GT(fields.g - (fields.r + fields.b) / 2.0, caves.g - (caves.r + caves.b) / 2.0);
}
