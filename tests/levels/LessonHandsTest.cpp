#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "human/Human.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/EHandle.h"
#include "world/core/WeaponType.h"
#include "world/level/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The armoury lesson done with a person's hands, on the shipped level with
// its HUD and art: a click on one marine picks him alone, a click on bare
// ground keeps whom the player had, and a right click on a weapon crate
// sends the one picked marine to swap his rifle for what the crate holds.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
// The Sergeant's first words and the reader's slide-in.
constexpr int kSettleMs = 1500;
// A marine walks the range to a crate well within this.
constexpr int kRearmMs = 30000;

class LessonHandsTest : public CGameLookTest
{
protected:
    LessonHandsTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        CGameLookTest::SetUp();
        UseGameFonts();
    }
    void TearDown() override
    {
        m_player.reset();
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // Starts the lesson as the campaign screen does; false when it does not.
    bool Start(const std::string& lesson)
    {
        m_host = std::make_unique<CStackHost>();
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/" + lesson + ".lua");
        params.SetParam("MissionName", lesson);
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        params.SetParam("LevelSeed", "20261215");
        m_state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        m_world = GameWorldOf(m_state);
        if (!m_world || m_state->HasFailed())
            return false;
        m_state->Enter(0);
        // The pointer rests mid-screen, where it scrolls nothing.
        m_state->OnMouseMove(kWidth / 2, kHeight / 2);
        m_player = std::make_unique<CScriptedPlayer>(*m_state, *m_world, kStep);
        m_player->Step(kSettleMs / kStep);
        return true;
    }
    // The first marine of the squad re-armed at the sniper rifle's crate and
    // walked to his marker past the pen and the trench, with one right click
    // each; kept in m_sniper.
    void WalkASniperToHisMarker()
    {
        CScriptedPlayer& player = *m_player;
        CEntity* crate = player.Entity("SniperCrate");
        CEntity* nest = player.Entity("SniperNest");
        ASSERT_NE(nullptr, crate);
        ASSERT_NE(nullptr, nest);
        CEntity* chosen = player.Squad().front();
        ASSERT_TRUE(player.LookAt(chosen->GetPos()));
        player.Pick(chosen);
        ASSERT_TRUE(player.LookAt(crate->GetPos()));
        player.Order(crate->GetPos());
        const auto* sniper = dynamic_cast<const CHuman*>(chosen);
        ASSERT_NE(nullptr, sniper);
        ASSERT_TRUE(
            player.StepUntil([&]() { return sniper->GetWeaponType() == WT_SNIPERRIFLE; }, kRearmMs));
        m_sniper = EHandle<>(chosen);
        ASSERT_TRUE(player.LookAt(nest->GetPos()));
        player.Order(nest->GetPos());
        EXPECT_TRUE(
            player.StepUntil([&]() { return (sniper->GetPos() - nest->GetPos()).Length() < 6.0f; }, 90000))
            << "he stopped at " << sniper->GetPos().x << ", " << sniper->GetPos().y
            << ", short of the marker at " << nest->GetPos().x << ", " << nest->GetPos().y;
    }
    std::vector<CEntity*> Selected() const
    {
        std::vector<CEntity*> out;
        for (const EHandle<>& handle : m_world->GetSelectedEntityHandles())
            out.push_back(handle.GetPtr());
        return out;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
    CGameState* m_state = nullptr;
    CGameWorld* m_world = nullptr;
    std::unique_ptr<CScriptedPlayer> m_player;
    EHandle<> m_sniper;
};
} // namespace

TEST_F(LessonHandsTest, OneClickPicksOneMarineAndARightClickOnTheCrateRearmsHim)
{
    ASSERT_TRUE(Start("tutorial_weapons"));
    CScriptedPlayer& player = *m_player;
    const std::vector<CEntity*> squad = player.Squad();
    ASSERT_GE(squad.size(), 2u);
    CEntity* crate = player.Entity("FlamerCrate");
    ASSERT_NE(nullptr, crate);
    ASSERT_TRUE(player.LookAt(crate->GetPos()));

    // A person's pointer crosses the HUD on its way: it rests on the squad
    // panel at the top left (window pixels, y up) before each pick.
    const auto overTheSquadPanel = [&]()
    {
        m_state->OnMouseMove(200, kHeight - 60);
        player.Step();
    };

    // Each marine in turn, clicked where he stands, is the only one picked.
    for (CEntity* marine : squad)
    {
        overTheSquadPanel();
        player.Pick(marine);
        EXPECT_EQ(std::vector<CEntity*>{marine}, Selected()) << "a click on " << marine->GetId();
    }
    CEntity* chosen = squad.front();
    overTheSquadPanel();
    player.Pick(chosen);
    // Bare ground between the squad and the crate takes nothing away.
    player.Click((chosen->GetPos() + crate->GetPos()) * 0.5f + vect2f(0.0f, 3.0f));
    EXPECT_EQ(std::vector<CEntity*>{chosen}, Selected()) << "a click on the ground";

    overTheSquadPanel();
    player.Order(crate->GetPos());
    const auto* marine = dynamic_cast<const CHuman*>(chosen);
    ASSERT_NE(nullptr, marine);
    EXPECT_TRUE(player.StepUntil([&]() { return marine->GetWeaponType() == WT_FLAMETHROWER; }, kRearmMs))
        << "the picked marine never took the flamethrower";
    for (CEntity* other : squad)
    {
        if (other != chosen)
        {
            EXPECT_EQ(WT_AUTORIFLE, dynamic_cast<const CHuman*>(other)->GetWeaponType()) << other->GetId();
        }
    }
}

// The sniper, sent once from his crate to his marker past the pen and the
// trench, walks all the way there: one right click is all a person gives.
TEST_F(LessonHandsTest, OneRightClickWalksTheSniperFromHisCrateToHisMarker)
{
    ASSERT_TRUE(Start("tutorial_weapons"));
    ASSERT_NO_FATAL_FAILURE(WalkASniperToHisMarker());
}

// At his marker the sniper waits for the Sergeant's second order: the tower
// is out of his reach there, so it falls only to the right click on it,
// which a person gives with the tower on the screen. From the marker he
// shoots it from beyond its own reach and takes no spit.
TEST_F(LessonHandsTest, TheTowerFallsOnlyToTheRightClickOnIt)
{
    // Long enough for a sniper in reach to have fired several times.
    constexpr int kWaitMs = 10000;
    constexpr int kShootMs = 30000;
    ASSERT_TRUE(Start("tutorial_weapons"));
    ASSERT_NO_FATAL_FAILURE(WalkASniperToHisMarker());
    CScriptedPlayer& player = *m_player;
    const EHandle<> tower(player.Entity("SpitTower"));
    ASSERT_TRUE(tower.GetIsValid());
    player.Step(kWaitMs / kStep);
    ASSERT_TRUE(tower.GetIsValid() && !tower.GetPtr()->GetIsDead())
        << "the tower fell with nobody told to shoot it";

    const vect2f at = tower.GetPtr()->GetPos();
    ASSERT_TRUE(player.LookAt(at));
    player.Order(at);
    EXPECT_TRUE(
        player.StepUntil([&]() { return !tower.GetIsValid() || tower.GetPtr()->GetIsDead(); }, kShootMs))
        << "the right click on the tower never brought it down";
    const CEntity* sniper = m_sniper.GetPtr();
    ASSERT_NE(nullptr, sniper);
    EXPECT_EQ(sniper->GetMaxHitPoints(), sniper->GetHitPoints()) << "the tower reached the sniper";
}
