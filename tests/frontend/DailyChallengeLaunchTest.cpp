// A medal's challenge reaches its level script through the loader's world:
// the medal, its seed and the horde's own scoring. The scripts are stand-ins
// of the test (tests/data/challenge) in a copy of the game's data folder made
// of links, until the challenge's own levels are written.
#include "frontend/DailyChallengeGameState.h"

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "platform/SteamClient.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include "../world/OptionsHost.h"
#include "FrontEndTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace
{
namespace fs = boost::filesystem;
// 2014-02-15 12:00 UTC, a Saturday of "Week 7, 2014".
constexpr uint32_t kSaturdayOfWeek7 = 1392465600u;

class DailyChallengeLaunchTest : public CGameLookTest
{
protected:
    DailyChallengeLaunchTest() : CGameLookTest(1280, 720) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        const fs::path game = fs::path(KRELVANE_GAME_DIR) / "Data";
        const fs::path data = m_dir.Path() + "/Data";
        const fs::path challenge = data / "levels" / "challenge";
        fs::create_directories(challenge);
        for (fs::directory_iterator it(game), end; it != end; ++it)
            if (it->path().filename() != "levels")
                fs::create_symlink(it->path(), data / it->path().filename());
        for (fs::directory_iterator it(game / "levels"), end; it != end; ++it)
            if (it->path().filename() != "challenge")
                fs::create_symlink(it->path(), data / "levels" / it->path().filename());
        for (const char* script : {"gold_capture.lua", "horde.lua"})
            fs::copy_file(fs::path(KRELVANE_TEST_DATA) / "challenge" / script, challenge / script);
        fs::create_symlink(game / "levels" / "testyard" / "testyard.svg", challenge / "testyard.svg");
        m_data = std::make_unique<CAliasScope>("DATA", data);
        m_client.SetServerTimeForTests(kSaturdayOfWeek7);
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
    frontendtest::CHost m_screenHost;
    CSteamClient m_client;
};
} // namespace

TEST_F(DailyChallengeLaunchTest, AMedalsChallengeReachesItsScriptWithItsSeed)
{
    CDailyChallengeGameState screen(&m_screenHost, CParamMap(), m_client);
    screen.Enter(ENTER_NEW);
    struct Case
    {
        const char* medal;
        const char* script;
        const char* customScoring;
    };
    const Case cases[] = {{"Gold", "gold_capture", ""}, {"Horde", "horde", "true"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.medal);
        const CParamMap params = screen.BuildChallengeParams(c.medal);
        HeadlessWorld world = MakeLaunchedWorld(&m_host, params);
        ASSERT_NE(nullptr, world);
        ASSERT_FALSE(StateOf(*world).HasFailed());
        EXPECT_EQ(c.script, LevelParamOf(*world, "SeenScript"));
        EXPECT_EQ(c.medal, LevelParamOf(*world, "SeenLeaderboard"));
        EXPECT_EQ(std::to_string(ChallengeSeed(screen.GetWeek(), c.medal)), LevelParamOf(*world, "SeenSeed"));
        EXPECT_EQ(c.customScoring, LevelParamOf(*world, "SeenCustomScoring"));
    }
}
