#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/GameWorldBuilder.h"
#include "frontend/LevelBuilder.h"

#include "support/AliasScope.h"
#include "support/fakes/FakeGameStateHost.h"
#include "support/fakes/FakeLevelBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
const char* const kTestYard = "DATA:levels/testyard/testyard.lua";
const char* const kNoLevel = "DATA:levels/no_such_level/no_such_level.lua";

// The builder under test; levelFile is the level a test wants built, and a
// file that does not exist is one that cannot be built.
template <class T> struct BuilderOver;
template <> struct BuilderOver<CFakeLevelBuilder>
{
    BuilderOver()
    {
        control.release = true;
        control.makeLevel = [](IGameStateHost* host, const CParamMap& params)
        { return std::make_unique<CStandInState>(host, params, GS_WORLD); };
    }
    ILevelBuilder& For(const std::string& levelFile)
    {
        control.outcome = levelFile == kNoLevel ? LevelBuildControl::FAILED : LevelBuildControl::BUILT;
        return builder;
    }
    LevelBuildControl control;
    CFakeLevelBuilder builder{control};
};
template <> struct BuilderOver<CGameWorldBuilder>
{
    ILevelBuilder& For(const std::string&) { return builder; }
    CGameWorldBuilder builder;
};

template <class T> class LevelBuilderContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nobody is there to close a message box: its text goes to the log.
        setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
    }
    std::unique_ptr<CGameState> Build(const std::string& levelFile, std::atomic<float>& progress)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", levelFile);
        params.SetParam("LevelSeed", "12345");
        return under.For(levelFile).Build(&host, params, progress);
    }

    CAliasScope root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CFakeGameStateHost host;
    BuilderOver<T> under;
};

using Builders = ::testing::Types<CFakeLevelBuilder, CGameWorldBuilder>;
TYPED_TEST_SUITE(LevelBuilderContract, Builders);

// The loading screen fills its bar from progress and starts what comes back
// once it has not failed.
TYPED_TEST(LevelBuilderContract, ABuiltLevelComesBackWholeWithTheBarFull)
{
    std::atomic<float> progress{0.0f};
    std::unique_ptr<CGameState> level = this->Build(kTestYard, progress);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->HasFailed());
    EXPECT_FLOAT_EQ(progress.load(), 1.0f);
}

// Null tells the loading screen that nothing at all was handed over; a level
// that cannot be built must come back marked failed instead, so that the
// screen can say so and go back to the menu that asked.
TYPED_TEST(LevelBuilderContract, ALevelThatCannotBeBuiltComesBackMarkedFailed)
{
    std::atomic<float> progress{0.0f};
    std::unique_ptr<CGameState> level = this->Build(kNoLevel, progress);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->HasFailed());
}

// The screen asks for map caching once per step until the answer is false:
// a level with nothing to cache must say so at once, and keep saying so.
TYPED_TEST(LevelBuilderContract, NothingLeftToCacheAnswersFalseEveryTime)
{
    CStandInState other(&this->host, CParamMap(), GS_WORLD);
    ILevelBuilder& builder = this->under.For(kTestYard);
    EXPECT_FALSE(builder.ContinueMapCaching(other));
    EXPECT_FALSE(builder.ContinueMapCaching(other));
}
} // namespace
