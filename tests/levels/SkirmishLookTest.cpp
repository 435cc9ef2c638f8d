#include "LevelLook.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/EntityWorld.h"
#include "world/MissionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// What a player sees of the shipped skirmishes: one in each skin a minute
// into play, and a survival level ten minutes in (or at its end, if it ends
// sooner), all played by our scripted player and drawn with the game's art.
// Set KRELVANE_SKIRMISH_LOOK_DIR to a folder to get each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kTurnMs = 3000;

using Average = LevelLook;

class SkirmishLookTest : public CGameLookTest
{
protected:
    SkirmishLookTest() : CGameLookTest(kWidth, kHeight) {}
    void TearDown() override
    {
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // Plays the level for the ms (or to its end), draws it and returns the
    // picture's average colour over a grid of samples.
    Average PlayAndDraw(const std::string& script, int ms, const std::string& picture)
    {
        m_host = std::make_unique<CStackHost>();
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/" + script);
        params.SetParam("LevelSeed", "20261215");
        params.SetParam("MissionName", "Skirmish");
        CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        CGameWorld* world = GameWorldOf(state);
        EXPECT_NE(nullptr, world);
        if (!world || state->HasFailed())
            return Average();
        state->Enter(0);
        CScriptedPlayer player(*state, *world, kStep);
        IEntityWorld& entities = EntitiesOf(*world);
        while (player.GetSteps() * kStep < ms && !entities.GetIsGameOver())
        {
            player.PlayTurn();
            const long turnEnd = player.GetSteps() + kTurnMs / kStep;
            while (player.GetSteps() < turnEnd && !entities.GetIsGameOver())
                player.Step();
        }
        // The view over the squad, as a player keeps it.
        if (!player.Squad().empty())
            player.LookAt(player.SquadCentre());

        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*world, kStep);
        if (const char* dir = std::getenv("KRELVANE_SKIRMISH_LOOK_DIR"))
        {
            const std::string file = std::string(dir) + "/" + picture + ".ppm";
            setenv("KRELVANE_SKIRMISH_LOOK_FILE", file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked("KRELVANE_SKIRMISH_LOOK_FILE");
        }
        return SampleLevelLook(m_gl, kWidth, kHeight);
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
};
} // namespace

TEST_F(SkirmishLookTest, EachSkinShowsItsOwnCaveAMinuteIn)
{
    struct Case
    {
        const char* script;
        const char* skin;
    };
    const Case cases[] = {
        {"random/random3.lua", "jungle"},
        {"random/random4.lua", "caves"},
        {"random/random5.lua", "hatchery"},
    };
    std::vector<Average> looks;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        looks.push_back(PlayAndDraw(c.script, 60000, std::string("skirmish_") + c.skin));
        // Most of the screen shows floor or wall, not the clear colour.
        EXPECT_GT(looks.back().lit, 50) << c.skin;
    }
    // Three skins, three looks: no two pictures share their average colour.
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
        {
            const double difference = std::abs(looks[i].r - looks[j].r) + std::abs(looks[i].g - looks[j].g) +
                                      std::abs(looks[i].b - looks[j].b);
            EXPECT_GT(difference, 6.0) << cases[i].skin << " and " << cases[j].skin;
        }
}

TEST_F(SkirmishLookTest, ASurvivalLevelTenMinutesInOrAtItsEnd)
{
    const Average look = PlayAndDraw("random/survival1.lua", 600000, "survival_10min");
    EXPECT_GT(look.lit, 50);
}
