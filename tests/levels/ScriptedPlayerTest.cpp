#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kStep = 16;

class ScriptedPlayerTest : public ::testing::Test
{
protected:
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
};
} // namespace

// A level that ends while the player's hand is still moving (a scroll of the
// view, the steps of a click) must not be stepped on: the stack below the
// level replaces it with the scoreboard at its next step.
TEST_F(ScriptedPlayerTest, HandsStopSteppingOnceTheLevelIsOver)
{
    HeadlessWorld yard = MakeLevelWorld("DATA:levels/testyard/testyard.lua");
    ASSERT_TRUE(yard);
    CScriptedPlayer player(StateOf(*yard), *yard, kStep);
    IEntityWorld& entities = EntitiesOf(*yard);

    player.Step(3);
    ASSERT_EQ(3, player.GetSteps()) << "a running level is stepped";
    const int simTime = entities.GetSimTime();

    SetGamePhaseOf(*yard, GS_WON);
    player.Step(5);
    player.LookAt(vect2f(-5000.0f, -5000.0f), 2000);
    EXPECT_EQ(3, player.GetSteps());
    EXPECT_EQ(simTime, entities.GetSimTime());
}
