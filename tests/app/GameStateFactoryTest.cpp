/*
 * Sends each number from just below the first kind to just past the last through the factory and
 * holds the result against a table of class checks. A number found in the table must give a state
 * of that class; one that is missing must give null and a single log line. The log grows over the
 * whole loop, so each refusal is judged only by the text added since its own call.
 */
#include "app/GameStateFactory.h"

#include "app/Application.h"
#include "frontend/CampaignGameState.h"
#include "frontend/CreditsGameState.h"
#include "frontend/CustomGameState.h"
#include "frontend/DailyChallengeGameState.h"
#include "frontend/DebugLevelGameState.h"
#include "frontend/EndgameState.h"
#include "frontend/IntroGameState.h"
#include "frontend/LoadingGameState.h"
#include "frontend/MenuGameState.h"
#include "frontend/OptionGameState.h"
#include "frontend/PolyDebugGameState.h"
#include "frontend/ProfileMenuState.h"
#include "frontend/RecLoadGameState.h"
#include "frontend/ScoreboardGameState.h"
#include "frontend/SkirmishMenuGameState.h"
#include "support/GLTestContext.h"
#include "world/level/GameWorld.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

// The states built by kind, each of its own class, with the host and a copy
// of the parameters, the level too; every other number gives null and says
// why. The resource loader makes a texture generator, so a GL context must be
// current.
TEST_F(CGLTest, FactoryBuildsEveryKindAndRefusesOtherNumbersWithALogLine)
{
    // A new kind needs an entry here, or the loop takes it for a refused number and fails. The
    // casts yield null for a null state, so a check also rejects a kind that was not built.
    const std::map<int, std::function<bool(CGameState*)>> built = {
        {GS_INTRO, [](CGameState* s) { return dynamic_cast<CIntroGameState*>(s) != nullptr; }},
        {GS_CAMPAIGN, [](CGameState* s) { return dynamic_cast<CCampaignGameState*>(s) != nullptr; }},
        {GS_CREDITS, [](CGameState* s) { return dynamic_cast<CCreditsGameState*>(s) != nullptr; }},
        {GS_LEVEL_LOADING, [](CGameState* s) { return dynamic_cast<CLoadingGameState*>(s) != nullptr; }},
        {GS_RESOURCE_LOADING, [](CGameState* s) { return dynamic_cast<CRecLoadGameState*>(s) != nullptr; }},
        {GS_PROFILE_MENU, [](CGameState* s) { return dynamic_cast<CProfileMenuState*>(s) != nullptr; }},
        {GS_MENU, [](CGameState* s) { return dynamic_cast<CMenuGameState*>(s) != nullptr; }},
        {GS_SKIRMISH_MENU, [](CGameState* s) { return dynamic_cast<CSkirmishMenuGameState*>(s) != nullptr; }},
        {GS_OPTIONS, [](CGameState* s) { return dynamic_cast<COptionGameState*>(s) != nullptr; }},
        {GS_DEBUG_LEVELS, [](CGameState* s) { return dynamic_cast<CDebugLevelGameState*>(s) != nullptr; }},
        {GS_CUSTOM_GAME, [](CGameState* s) { return dynamic_cast<CCustomGameState*>(s) != nullptr; }},
        {GS_SCOREBOARD, [](CGameState* s) { return dynamic_cast<CScoreboardGameState*>(s) != nullptr; }},
        {GS_ENDGAME, [](CGameState* s) { return dynamic_cast<CEndgameState*>(s) != nullptr; }},
        {GS_DAILY_CHALLENGE,
         [](CGameState* s) { return dynamic_cast<CDailyChallengeGameState*>(s) != nullptr; }},
        {GS_POLY_DEBUG, [](CGameState* s) { return dynamic_cast<CPolyDebugGameState*>(s) != nullptr; }},
        // Without a level file it comes back failed, but it is the level.
        {GS_WORLD, [](CGameState* s) { return dynamic_cast<CGameWorld*>(s) != nullptr; }},
    };
    CLogCapture log;
    CParamMap params;
    params.SetParam("key", "value");
    CApplication* application = &CApplication::GetInstance();

    // Both ends are deliberate: -1 and GS_KIND_COUNT are the nearest numbers outside the valid
    // range.
    for (int kind = -1; kind <= GS_KIND_COUNT; ++kind)
    {
        const size_t logBefore = log.Text().size();
        // The state is owned by this pass of the loop and destroyed before the next one is made.
        std::unique_ptr<CGameState> state = CreateGameStateOfKind(application, kind, params);
        const auto expected = built.find(kind);
        if (expected != built.end())
        {
            // This has to stop the test on failure, because the lines after it dereference the
            // state.
            ASSERT_TRUE(expected->second(state.get())) << kind;
            EXPECT_EQ(state->GetParams().GetParam("key"), "value");
            EXPECT_EQ(state->GetApplication(), application);
            // What an accepted kind logs while being built is not checked.
            continue;
        }
        const std::string logged = log.Text().substr(logBefore);
        EXPECT_EQ(state, nullptr) << kind;
        // Only the numbers outside the kinds are refused.
        EXPECT_TRUE(kind < 0 || kind >= GS_KIND_COUNT) << kind;
        // The whole text is compared, so a second message or a missing line end fails too.
        EXPECT_EQ(logged, "CreateState: there is no game-state kind " + std::to_string(kind) + "\n");
    }
}
