// The custom game's settings reach the level script of their map type
// through the loader's world, read with the scripts' own parameter calls.
// The scripts are stand-ins of the test (tests/data/customgame) in a copy of
// the game's data folder made of links.
#include "frontend/CustomGameSettings.h"

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include "../world/OptionsHost.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace
{
namespace fs = boost::filesystem;

class CustomGameLaunchTest : public CGameLookTest
{
protected:
    CustomGameLaunchTest() : CGameLookTest(1280, 720) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        const fs::path game = fs::path(KRELVANE_GAME_DIR) / "Data";
        const fs::path data = m_dir.Path() + "/Data";
        const fs::path random = data / "levels" / "random";
        fs::create_directories(random);
        for (fs::directory_iterator it(game), end; it != end; ++it)
            if (it->path().filename() != "levels")
                fs::create_symlink(it->path(), data / it->path().filename());
        for (fs::directory_iterator it(game / "levels"), end; it != end; ++it)
            if (it->path().filename() != "random")
                fs::create_symlink(it->path(), data / "levels" / it->path().filename());
        for (const char* script : {"custom.lua", "custom_xeno.lua"})
            fs::copy_file(fs::path(KRELVANE_TEST_DATA) / "customgame" / script, random / script);
        fs::create_symlink(game / "levels" / "testyard" / "testyard.svg", random / "testyard.svg");
        m_data = std::make_unique<CAliasScope>("DATA", data);
    }
    void TearDown() override
    {
        m_data.reset();
        CGameLookTest::TearDown();
    }

    CTempDir m_dir;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    std::unique_ptr<CAliasScope> m_data;
    COptionsHost m_host{{}};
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
        settings.Toggle(CustomGameSettings::TOGGLE_MIMIC);
        CParamMap params;
        settings.BuildLaunchParams(params);
        params.SetParam("LevelSeed", "7");
        HeadlessWorld world = MakeLaunchedWorld(&m_host, params);
        ASSERT_NE(nullptr, world);
        ASSERT_FALSE(StateOf(*world).HasFailed());
        EXPECT_EQ(type == 0 ? "custom" : "custom_xeno", LevelParamOf(*world, "SeenScript"));
        EXPECT_EQ("7", LevelParamOf(*world, "SeenHiveCount"));
        EXPECT_EQ("1", LevelParamOf(*world, "SeenRespawn"));
        EXPECT_EQ("true", LevelParamOf(*world, "SeenMimics"));
        EXPECT_EQ("ZU_REGENERATION,ZU_RUST,ZU_SLOWING_POISON,ZU_ZOMBIE_MINES",
                  LevelParamOf(*world, "SeenMutations"));
    }
}
