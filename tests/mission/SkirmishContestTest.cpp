#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "mission/CapturePoint.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/draw/WorldCamera.h"
#include "world/contracts/SquadSlot.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

// The skirmish the skirmish menu starts, on the shipped random level, played
// by a scripted player: it looks at the level as the screen shows it and
// acts only through the world's input slots (mouse and keys), as a player
// does. The stack below the level records the result message.
class SkirmishContestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        // A cave whose landing area lies far enough from the landing point for
        // the squad to leave it undefended by walking back there.
        params.SetParam("LevelSeed", "20261213");
        params.SetParam("MissionName", "Skirmish");
        m_state = m_host.PlaceState(ReleaseAsState(MakeLaunchedWorld(&m_host, params)));
        m_world = GameWorldOf(m_state);
        ASSERT_NE(nullptr, m_world);
        ASSERT_FALSE(m_state->HasFailed());
        m_state->Enter(0);
        m_player = std::make_unique<CScriptedPlayer>(*m_state, *m_world, kStep);
    }

    IEntityWorld& Entities() { return EntitiesOf(*m_world); }
    CScriptedPlayer& Player() { return *m_player; }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    // Owns the level, and goes before the folders it reads.
    CStackHost m_host;
    CGameState* m_state = nullptr;
    CGameWorld* m_world = nullptr;
    std::unique_ptr<CScriptedPlayer> m_player;
};
} // namespace

TEST_F(SkirmishContestTest, TheSquadTakesANestAndHoldsItWhileWhatItLeavesFallsBackToTheAliens)
{
    // The marines start with their landing point and a squad of four on the
    // landing area, within sight of it; the nests are the aliens', each with a hive.
    CCapturePoint* landing = Player().Point("Landing_Point");
    ASSERT_NE(nullptr, landing);
    ASSERT_TRUE(landing->IsLocked());
    ASSERT_EQ(Player().Squad().size(), 4u);
    const vect2f landingArea = Player().SquadCentre();

    // First to the point the marines hold, before the aliens come for it.
    Player().SelectSquad();
    Player().Order(landing->GetPos() + vect2f(1.0f, 1.0f));
    ASSERT_TRUE(Player().StepUntil(
        [&] { return (Player().SquadCentre() - landing->GetPos()).Length() < 8.0f; }, 40000))
        << "the squad did not reach its point";
    ASSERT_TRUE(landing->IsLocked());

    // A hive shields its point: from there the squad shoots down the
    // nearest nest's.
    CCapturePoint* nest = Player().NearestNest();
    ASSERT_NE(nullptr, nest);
    ASSERT_NE(nullptr, nest->GetHive());
    Player().Order(nest->GetPos());
    ASSERT_TRUE(Player().StepUntil([&] { return nest->GetHive() == nullptr; }, 60000)) << "the hive stands";
    EXPECT_FALSE(nest->IsLocked());

    // The squad storms the nest before it grows a new hive; one marine
    // turns back to guard the landing point.
    const std::vector<CEntity*> squad = Player().Squad();
    Player().SelectSquad();
    Player().Order(nest->GetPos() + vect2f(1.0f, 1.0f));
    Player().Pick(squad[0]);
    Player().Order(landing->GetPos());
    // With the random map's enemy structures standing (two infested turrets
    // by this nest), the taking may last most of a minute.
    ASSERT_TRUE(Player().StepUntil([&] { return nest->IsLocked(); }, 60000)) << "the nest was not taken";
    EXPECT_TRUE(landing->IsLocked());

    // Both held for a minute and a half.
    bool heldThroughout = true;
    for (int t = 0; t < 90000; t += kStep)
    {
        Player().Step();
        heldThroughout = heldThroughout && nest->IsLocked() && landing->IsLocked();
    }
    EXPECT_TRUE(heldThroughout);
    EXPECT_FALSE(Entities().GetIsGameOver());
    EXPECT_TRUE(m_host.messages.empty());

    // The whole squad walks back to where it landed: both points, left
    // undefended, fall back to the aliens, and with every point theirs the
    // mission is lost. The aliens come for an undefended point in their own
    // time, as their waves happen to pass it: on this cave the landing point
    // falls some three and a half minutes after the squad leaves it.
    Player().SelectSquad();
    Player().Order(landingArea);
    ASSERT_TRUE(Player().StepUntil([&] { return Entities().GetIsGameOver(); }, 300000)) << "a point held out";
    EXPECT_FALSE(nest->IsLocked());
    EXPECT_FALSE(landing->IsLocked());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].GetParam("Source"), "MainGame");
    EXPECT_EQ(m_host.messages[0].GetParam("GameOutcome"), "Loss");
    EXPECT_EQ(m_host.messages[0].GetParam("MissionName"), "Skirmish");
}
