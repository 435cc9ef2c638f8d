// The custom game's settings reach the level script of their map type
// through the loader's world: the shipped scripts build the level the set-up
// screen asked for.
#include "frontend/CustomGameSettings.h"

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class CustomGameLaunchTest : public CGameLookTest
{
protected:
    CustomGameLaunchTest() : CGameLookTest(1280, 720) {}

    CTempDir m_userDir;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CAliasScope m_user{"USER", m_userDir.Path()};
    CFakeGameStateHost m_host{{}};
};
} // namespace

TEST_F(CustomGameLaunchTest, TheSettingsReachTheScriptOfTheirMapType)
{
    for (const int type : {0, 1})
    {
        SCOPED_TRACE(type);
        CustomGameSettings settings;
        settings.ApplyPreset("Tunnels");
        settings.SetMapType(type);
        settings.Step(CustomGameSettings::STEP_TEAM_SIZE, true);
        settings.SetHiveLevel(3);
        CParamMap params;
        settings.BuildLaunchParams(params);
        params.SetParam("LevelSeed", "7");
        HeadlessWorld world = MakeLaunchedWorld(&m_host, params);
        ASSERT_NE(nullptr, world);
        ASSERT_FALSE(StateOf(*world).HasFailed());

        EXPECT_EQ(std::to_string(settings.Get(CustomGameSettings::STEP_TEAM_SIZE)),
                  LevelParamOf(*world, "MarineCount"));
        EXPECT_EQ(std::to_string(settings.Get(CustomGameSettings::STEP_START_BP)),
                  LevelParamOf(*world, "StartBuildPoints"));
        // The screen's hive strength 0 is the first hive level.
        EXPECT_EQ("4", LevelParamOf(*world, "MaxHiveLevel"));
        // One nest per hive asked for, beside the marines' own point.
        std::set<std::string> nests;
        for (CEntity* point : EntitiesOf(*world).GetRoles().GetEntities(ER_CAPTURE_POINT))
            if (point->GetId() != "Landing_Point")
                nests.insert(point->GetId());
        EXPECT_EQ(static_cast<size_t>(settings.Get(CustomGameSettings::STEP_HIVE_COUNT)), nests.size());
    }
}
