// The custom game's scripts against what the set-up screen sends: the
// settings arrive as "Custom:" launch parameters and must change the level
// the scripts build, for the plain cave and the xeno hatchery alike.
#include "alien/Bulwark.h"
#include "alien/Necronode.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/CustomGameSettings.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Long enough for the nests to join the world and the walls to be raised
// round them, short of any fight.
constexpr int kSettleMs = 500;
constexpr int kStepMs = 16;
// Bone walls the script raises round each nest.
constexpr size_t kWallsPerNest = 4;

class CustomGameLevelTest : public ::testing::TestWithParam<int>
{
protected:
    // A launched custom game of the screen's first preset with the changes
    // made to it; the world is stepped a moment.
    CGameWorld* Launch(const std::function<void(CustomGameSettings&)>& change)
    {
        CustomGameSettings settings;
        settings.ApplyPreset("Caves");
        settings.SetMapType(GetParam());
        change(settings);
        CParamMap params;
        settings.BuildLaunchParams(params);
        params.SetParam("MissionName", "Custom");
        params.SetParam("LevelSeed", "20261215");
        CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        CGameWorld* world = GameWorldOf(state);
        if (!world || state->HasFailed())
        {
            ADD_FAILURE() << "the custom game did not start:\n" << m_log.Text();
            return nullptr;
        }
        state->Enter(0);
        for (int t = 0; t < kSettleMs; t += kStepMs)
            StepWorld(*world, kStepMs);
        return world;
    }

    static void SetToggle(CustomGameSettings& settings, CustomGameSettings::Toggled toggle, bool on)
    {
        if (settings.Get(toggle) != on)
            settings.Toggle(toggle);
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CLogCapture m_log;
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
};
} // namespace

TEST_P(CustomGameLevelTest, HiveRespawnSetsTheNestsLifeCyclePace)
{
    // The bar's two ends and its middle: 10 is the slowest respawn, 0.1 the
    // fastest; the pace reaches the level unchanged.
    for (const float position : {0.0f, 0.68f, 1.0f})
    {
        SCOPED_TRACE(position);
        CustomGameSettings sent;
        sent.SetFromPosition(CustomGameSettings::SCROLL_HIVE_RESPAWN, position);
        m_host = std::make_unique<CStackHost>();
        CGameWorld* world = Launch(
            [&](CustomGameSettings& s) { s.SetFromPosition(CustomGameSettings::SCROLL_HIVE_RESPAWN, position); });
        ASSERT_NE(nullptr, world);
        EXPECT_NEAR(sent.Get(CustomGameSettings::SCROLL_HIVE_RESPAWN),
                    std::atof(LevelParamOf(*world, "HiveLifecycleK").c_str()), 1e-3);
    }
}

TEST_P(CustomGameLevelTest, BulwarkToggleRaisesStandingWallsRoundEveryNest)
{
    CGameWorld* world = Launch([](CustomGameSettings& s) { SetToggle(s, CustomGameSettings::TOGGLE_BULWARK, true); });
    ASSERT_NE(nullptr, world);
    size_t nests = 0;
    for (const char* id : {"Nest_West", "Nest_East", "Nest_Deep", "Nest_North", "Nest_South", "Nest_Hollow",
                           "Nest_Spire", "Nest_Rift"})
        if (EntitiesOf(*world).GetEntityById(id))
            ++nests;
    ASSERT_GT(nests, 0u);
    const std::vector<CBulwark*> walls = LiveEntitiesOf<CBulwark>(*world);
    EXPECT_EQ(nests * kWallsPerNest, walls.size());
    // Walls of the script stand for good; a fight's walls last half a minute.
    for (const CBulwark* wall : walls)
        EXPECT_EQ(0, wall->GetLifeTimer().GetMaximum());
}

TEST_P(CustomGameLevelTest, WithoutTheBulwarkToggleNoWallsAreRaised)
{
    CGameWorld* world = Launch([](CustomGameSettings& s) { SetToggle(s, CustomGameSettings::TOGGLE_BULWARK, false); });
    ASSERT_NE(nullptr, world);
    EXPECT_TRUE(LiveEntitiesOf<CBulwark>(*world).empty());
}

TEST_P(CustomGameLevelTest, ProtohiveToggleAloneFillsTheTowersWithProtohives)
{
    CGameWorld* world = Launch(
        [](CustomGameSettings& s)
        {
            for (int t = 0; t < CustomGameSettings::TOGGLE_COUNT; ++t)
                if (t != CustomGameSettings::TOGGLE_MALICIOUS_MUTATIONS)
                    SetToggle(s, static_cast<CustomGameSettings::Toggled>(t), t == CustomGameSettings::TOGGLE_PROTOHIVE);
            while (s.Get(CustomGameSettings::STEP_TOWER_COUNT) < 6)
                s.Step(CustomGameSettings::STEP_TOWER_COUNT, true);
            // The extra defence buys the structures: enough for a protohive.
            s.SetFromPosition(CustomGameSettings::SCROLL_EXTRA_DEFENSE, 1.0f);
        });
    ASSERT_NE(nullptr, world);
    EXPECT_FALSE(LiveEntitiesOf<CNecronode>(*world).empty());
}

// 0: the cave (custom.lua), 1: the xeno hatchery (custom_xeno.lua).
INSTANTIATE_TEST_SUITE_P(MapTypes, CustomGameLevelTest, ::testing::Values(0, 1));
