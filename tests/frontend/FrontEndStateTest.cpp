// The menu transition every menu screen shares: an action waits for the
// panels to slide out, runs once, and stays pending while it runs.
#include "frontend/FrontEndState.h"

#include "engine/ParamMap.h"
#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A screen without a screen file whose action notes what it saw as it ran.
class CActionScreen : public CFrontEndState
{
public:
    explicit CActionScreen(IGameStateHost* host) : CFrontEndState(host, CParamMap(), "NoSuchScreenFile") {}

    void Leave(const std::string& action) { TransitionOut(action); }
    bool Step(int ms) { return StepTransition(ms); }

    std::vector<std::string> ran;
    std::vector<std::string> pendingWhileRunning;

protected:
    void RunPendingAction(const std::string& action) override
    {
        ran.push_back(action);
        pendingWhileRunning.push_back(GetPendingAction());
    }
};
} // namespace

TEST(FrontEndTransition, AnActionRunsOnceWhenTheSlideEndsAndIsEmptiedAfterItRan)
{
    CFakeGameStateHost host;
    CActionScreen screen(&host);
    screen.Leave("Exit");
    EXPECT_FALSE(screen.Step(CFrontEndState::kSlideOutCountdownMs - 1));
    EXPECT_TRUE(screen.ran.empty());
    EXPECT_TRUE(screen.Step(1));
    EXPECT_EQ(std::vector<std::string>{"Exit"}, screen.ran);
    EXPECT_EQ(std::vector<std::string>{"Exit"}, screen.pendingWhileRunning) << "still pending while it runs";
    EXPECT_FALSE(screen.IsActionPending());
    EXPECT_FALSE(screen.Step(16));
    EXPECT_EQ(1u, screen.ran.size());
}
