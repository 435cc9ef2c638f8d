#include "app/GameStateFactory.h"

#include "app/Application.h"
#include "frontend/ResourceLoadPlaceholderState.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(GameStateFactory, BuildsTheLoaderAndRefusesEveryOtherKindWithALogLine)
{
    CLogCapture log;
    CParamMap params;
    params.SetParam("key", "value");
    CApplication* application = &CApplication::GetInstance();

    for (int kind = -1; kind <= GS_KIND_COUNT; ++kind)
    {
        const size_t logBefore = log.Text().size();
        std::unique_ptr<CGameState> state = CreateGameStateOfKind(application, kind, params);
        const std::string logged = log.Text().substr(logBefore);
        if (kind == GS_RESOURCE_LOADING)
        {
            ASSERT_NE(dynamic_cast<CResourceLoadPlaceholderState*>(state.get()), nullptr);
            EXPECT_EQ(state->GetParams().GetParam("key"), "value");
            EXPECT_EQ(state->GetHost(), application);
            EXPECT_EQ(logged, "");
            continue;
        }
        EXPECT_EQ(state, nullptr) << kind;
        const std::string expected =
            kind < 0 || kind >= GS_KIND_COUNT
                ? "CreateState: there is no game-state kind " + std::to_string(kind) + "\n"
                : "CreateState: game-state kind " + std::to_string(kind) + " is not in the game yet\n";
        EXPECT_EQ(logged, expected);
    }
}
