// A medal's challenge reaches its own level script through the loader's
// world: the medal's script is the one loaded, the week's seed grows the
// cave, and only the horde reports its own score.
#include "frontend/DailyChallengeGameState.h"

#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "platform/SteamClient.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// 2014-02-15 12:00 UTC, a Saturday of "Week 7, 2014".
constexpr uint32_t kSaturdayOfWeek7 = 1392465600u;
// Long enough for the horde's first report (every ten seconds).
constexpr int kFirstReportMs = 10500;
constexpr int kStepMs = 16;

class DailyChallengeLaunchTest : public CGameLookTest
{
protected:
    DailyChallengeLaunchTest() : CGameLookTest(1280, 720) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        m_client.SetServerTimeForTests(kSaturdayOfWeek7);
    }

    // The level the params launch, on a fresh stack that keeps what the
    // level sends down; null (with a failure) when it does not start.
    CGameWorld* Launch(const CParamMap& params)
    {
        m_host = std::make_unique<CStackHost>();
        CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        CGameWorld* world = GameWorldOf(state);
        if (!world || state->HasFailed())
        {
            ADD_FAILURE() << "the challenge level did not start";
            return nullptr;
        }
        state->Enter(0);
        return world;
    }

    // Where the generated cave put its first nest: the seed's fingerprint.
    static vect2f FirstNestOf(CGameWorld& world)
    {
        const CEntity* nest = EntitiesOf(world).GetEntityById("Nest_West");
        return nest ? nest->GetPos() : vect2f(-1.0f, -1.0f);
    }

    size_t ScoreReports(const std::string& leaderboard) const
    {
        size_t count = 0;
        for (const CParamMap& message : m_host->messages)
            if (message.GetParam("Source") == "ScoreUpdate" && message.GetParam("Leaderboard") == leaderboard)
                ++count;
        return count;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    frontendtest::CHost m_screenHost;
    CSteamClient m_client;
    std::unique_ptr<CStackHost> m_host;
};
} // namespace

TEST_F(DailyChallengeLaunchTest, EachMedalLoadsItsOwnScript)
{
    CDailyChallengeGameState screen(&m_screenHost, CParamMap(), m_client);
    screen.Enter(ENTER_NEW);
    struct Case
    {
        const char* medal;
        const char* script;
    };
    const Case cases[] = {{"Bronze", "DATA:levels/challenge/bronze_capture.lua"},
                          {"Silver", "DATA:levels/challenge/silver_capture.lua"},
                          {"Gold", "DATA:levels/challenge/gold_capture.lua"},
                          {"Horde", "DATA:levels/challenge/horde.lua"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.medal);
        CGameWorld* world = Launch(screen.BuildChallengeParams(c.medal));
        ASSERT_NE(nullptr, world);
        EXPECT_EQ(c.script, LevelFileOf(*world));
    }
}

TEST_F(DailyChallengeLaunchTest, TheWeeksSeedGrowsTheSameCaveForEveryone)
{
    CDailyChallengeGameState screen(&m_screenHost, CParamMap(), m_client);
    screen.Enter(ENTER_NEW);
    CParamMap params = screen.BuildChallengeParams("Gold");
    ASSERT_EQ(std::to_string(ChallengeSeed(screen.GetWeek(), "Gold")), params.GetParam("LevelSeed"));

    CGameWorld* first = Launch(params);
    ASSERT_NE(nullptr, first);
    const vect2f nest = FirstNestOf(*first);
    CGameWorld* again = Launch(params);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(nest, FirstNestOf(*again));

    // Another week's seed: another cave.
    params.SetParam("LevelSeed", std::to_string(ChallengeSeed(screen.GetWeek(), "Gold") + 1));
    CGameWorld* other = Launch(params);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(nest, FirstNestOf(*other));
}

TEST_F(DailyChallengeLaunchTest, OnlyTheHordeReportsItsOwnScore)
{
    CDailyChallengeGameState screen(&m_screenHost, CParamMap(), m_client);
    screen.Enter(ENTER_NEW);
    struct Case
    {
        const char* medal;
        bool reports;
    };
    // The capture medals' score comes from the world, when a point changes
    // hands; none does in the first seconds.
    for (const Case& c : {Case{"Gold", false}, Case{"Horde", true}})
    {
        SCOPED_TRACE(c.medal);
        CGameWorld* world = Launch(screen.BuildChallengeParams(c.medal));
        ASSERT_NE(nullptr, world);
        for (int t = 0; t < kFirstReportMs; t += kStepMs)
            StepWorld(*world, kStepMs);
        EXPECT_EQ(c.reports, ScoreReports(c.medal) > 0);
    }
}
