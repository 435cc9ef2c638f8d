#include "engine/GameStateStack.h"

#include "engine/GameStateHost.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{
// The shared host with the stack's own rules on top: the states of these
// tests never reach back to their host, and the managers tick every 16 ms.
class FakeHost : public CFakeGameStateHost
{
public:
    FakeHost() : CFakeGameStateHost({}, 1024, 768) {}

    CGameStateStack& GetStateStack() override
    {
        ADD_FAILURE() << "a test state asked for the stack";
        return CFakeGameStateHost::GetStateStack();
    }
    void TickManagers(int stepMs) override
    {
        EXPECT_EQ(stepMs, 16);
        CFakeGameStateHost::TickManagers(stepMs);
    }
};

// What happened to one state; outlives the state so deletion can be seen.
struct Journal
{
    int updates = 0;
    int backgroundUpdates = 0;
    std::vector<int> draws;
    std::vector<int> enters;
    std::vector<std::string> input;
    std::vector<std::string> messages;
    bool deleted = false;
    // Where the state writes this journal as it goes, when a test asks.
    std::vector<const Journal*>* deletions = nullptr;
};

class ProbeState : public CGameState
{
public:
    ProbeState(Journal& journal, const CParamMap& params = CParamMap())
        : CGameState(nullptr, params), m_journal(journal)
    {
    }
    ~ProbeState() override
    {
        m_journal.deleted = true;
        if (m_journal.deletions)
            m_journal.deletions->push_back(&m_journal);
    }

    std::function<void()> onUpdate;
    std::function<void()> onEnter;

    bool Update(int stepMs) override
    {
        EXPECT_EQ(stepMs, 16);
        ++m_journal.updates;
        if (onUpdate)
            onUpdate();
        // Still alive after popping itself: the stack deletes it later.
        EXPECT_FALSE(m_journal.deleted);
        return true;
    }
    void BackgroundUpdate(int) override { ++m_journal.backgroundUpdates; }
    bool Draw(int elapsedMs) override
    {
        m_journal.draws.push_back(elapsedMs);
        return true;
    }
    void Enter(int mode) override
    {
        m_journal.enters.push_back(mode);
        if (onEnter)
            onEnter();
    }
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override
    {
        m_journal.input.push_back("button " + std::to_string(button) + (pressed ? " down " : " up ") +
                                  std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseMove(uint16_t x, uint16_t y) override
    {
        m_journal.input.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseWheel(int16_t x, int16_t y) override
    {
        m_journal.input.push_back("wheel " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override
    {
        m_journal.input.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers) +
                                  (pressed ? " down" : " up") + (repeat ? " repeat" : ""));
    }
    void OnTextInput(const std::string& utf8) override { m_journal.input.push_back("text " + utf8); }
    void OnMessage(const CParamMap& message) override
    {
        m_journal.messages.push_back(message.GetParam("result"));
    }

private:
    Journal& m_journal;
};

class GameStateStackTest : public ::testing::Test
{
protected:
    // Registers a kind that builds a ProbeState writing to journals[kind].
    ProbeState*& Register(int kind)
    {
        m_host.m_factories[kind] = [this, kind](const CParamMap& params)
        {
            auto state = std::make_unique<ProbeState>(m_journals[kind], params);
            m_built[kind] = state.get();
            return state;
        };
        return m_built[kind];
    }
    Journal& J(int kind) { return m_journals[kind]; }
    ProbeState* Built(int kind) { return m_built[kind]; }

    FakeHost m_host;
    std::map<int, Journal> m_journals;
    std::map<int, ProbeState*> m_built;
    CGameStateStack m_stack{&m_host};
};
} // namespace

TEST_F(GameStateStackTest, StepsEverySixteenMillisecondsAndDropsTheBacklog)
{
    struct Case
    {
        std::vector<int> elapsed;
        std::vector<bool> stepped;
        int remainder;
    };
    const Case cases[] = {
        {{10, 10}, {false, true}, 4},
        {{100}, {true}, 4}, // a stall: one step, not six
        {{16}, {true}, 0},
        {{15, 1}, {false, true}, 0},
        {{5, 5, 5, 5, 40}, {false, false, false, true, true}, 12},
    };
    for (const Case& c : cases)
    {
        FakeHost host;
        Journal journal;
        host.m_factories[GS_RESOURCE_LOADING] = [&journal](const CParamMap& p)
        { return std::make_unique<ProbeState>(journal, p); };
        CGameStateStack stack(&host);
        stack.PushFirstState();
        std::vector<bool> stepped;
        for (int ms : c.elapsed)
            stepped.push_back(stack.Update(ms));
        EXPECT_EQ(stepped, c.stepped) << "first elapsed " << c.elapsed[0];
        EXPECT_EQ(stack.GetStepTime(), c.remainder);
        const int steps = static_cast<int>(std::count(c.stepped.begin(), c.stepped.end(), true));
        EXPECT_EQ(journal.updates, steps);
        EXPECT_EQ(journal.backgroundUpdates, steps);
        EXPECT_EQ(host.m_managerTicks, steps);
    }
}

TEST_F(GameStateStackTest, DrawsOncePerPeriodAndKeepsTheRemainder)
{
    Register(GS_RESOURCE_LOADING);
    m_stack.PushFirstState();
    EXPECT_FALSE(m_stack.Draw(10));
    EXPECT_TRUE(m_stack.Draw(10));
    EXPECT_EQ(m_stack.GetDrawTime(), 4);
    EXPECT_TRUE(m_stack.Draw(40));
    EXPECT_EQ(m_stack.GetDrawTime(), 12);
    // The state is told the period, not the real time.
    EXPECT_EQ(J(GS_RESOURCE_LOADING).draws, (std::vector<int>{16, 16}));
    EXPECT_EQ(m_host.m_drawsBegun, 2);
    EXPECT_EQ(m_host.m_drawsEnded, 2);
}

TEST_F(GameStateStackTest, TurboStepsEveryPassAndDrawsOnceASecond)
{
    Register(GS_RESOURCE_LOADING);
    m_stack.PushFirstState();
    m_stack.SetTurbo(true);
    int draws = 0;
    for (int pass = 0; pass < 25; ++pass)
    {
        ASSERT_TRUE(m_stack.Update(0));
        if (m_stack.Draw(100))
            ++draws;
    }
    EXPECT_EQ(J(GS_RESOURCE_LOADING).updates, 25);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(m_stack.GetDrawTime(), 500);
    EXPECT_EQ(J(GS_RESOURCE_LOADING).draws, (std::vector<int>{1000, 1000}));
}

TEST_F(GameStateStackTest, FirstPushAppliesAtOnceAndLaterSwitchesWaitForTheNextStep)
{
    Register(GS_RESOURCE_LOADING);
    Register(GS_INTRO);
    m_stack.PushFirstState();
    ASSERT_EQ(m_stack.GetCurrentIndex(), 0);
    EXPECT_EQ(J(GS_RESOURCE_LOADING).enters, (std::vector<int>{ENTER_NEW}));

    // Pushed from inside the loader's own update: it finishes this step as
    // the current state and the intro takes over at the next one.
    Built(GS_RESOURCE_LOADING)->onUpdate = [this]() { m_stack.PushAndSwitch(GS_INTRO); };
    EXPECT_TRUE(m_stack.Update(16));
    Built(GS_RESOURCE_LOADING)->onUpdate = nullptr;
    EXPECT_EQ(m_stack.GetCurrentIndex(), 0);
    EXPECT_TRUE(m_stack.IsSwitchPending());
    // No picture while a switch waits; the draw time still counts.
    EXPECT_FALSE(m_stack.Draw(16));
    EXPECT_EQ(m_stack.GetDrawTime(), 0);
    EXPECT_TRUE(J(GS_INTRO).enters.empty());

    EXPECT_TRUE(m_stack.Update(16));
    EXPECT_EQ(m_stack.GetCurrentIndex(), 1);
    EXPECT_EQ(J(GS_INTRO).enters, (std::vector<int>{ENTER_NEW}));
    EXPECT_EQ(J(GS_INTRO).updates, 1);
    EXPECT_EQ(J(GS_RESOURCE_LOADING).updates, 1);
    // Below the current state it keeps its background tick.
    EXPECT_EQ(J(GS_RESOURCE_LOADING).backgroundUpdates, 2);
    EXPECT_EQ(m_host.m_stateSwitches, 2);
}

// The pending switch is cleared once the new state has been entered, so a
// switch that state's Enter asks for is dropped with it: the state it pushed
// stays on the stack above, never entered.
TEST_F(GameStateStackTest, ASwitchAskedForWhileEnteringIsDropped)
{
    Register(GS_RESOURCE_LOADING);
    Register(GS_INTRO);
    Register(GS_MENU);
    m_stack.PushFirstState();
    m_stack.PushAndSwitch(GS_INTRO);
    Built(GS_INTRO)->onEnter = [this]() { m_stack.PushAndSwitch(GS_MENU); };
    EXPECT_TRUE(m_stack.Update(16));
    EXPECT_EQ(m_stack.GetCurrentIndex(), 1);
    EXPECT_FALSE(m_stack.IsSwitchPending());
    EXPECT_EQ(m_stack.GetStateCount(), 3);
    EXPECT_TRUE(m_stack.Update(16));
    EXPECT_EQ(m_stack.GetCurrentIndex(), 1);
    EXPECT_TRUE(J(GS_MENU).enters.empty());
    EXPECT_EQ(J(GS_MENU).backgroundUpdates, 2);
}

TEST_F(GameStateStackTest, PoppingTheBottomStateQuitsAndDeletesItOnlyAtTheNextStep)
{
    Register(GS_RESOURCE_LOADING);
    m_stack.PushFirstState();
    Built(GS_RESOURCE_LOADING)->onUpdate = [this]() { m_stack.PopCurrent(); };
    EXPECT_TRUE(m_stack.Update(16));
    EXPECT_EQ(m_host.m_quits, 1);
    EXPECT_EQ(m_stack.GetStateCount(), 0);
    EXPECT_FALSE(J(GS_RESOURCE_LOADING).deleted);
    EXPECT_EQ(m_stack.GetCurrentState(), nullptr);
    // Input and drawing with nothing current are ignored.
    m_stack.OnKey(27, 0, true, false);
    EXPECT_FALSE(m_stack.Draw(16));

    m_stack.Update(16);
    EXPECT_TRUE(J(GS_RESOURCE_LOADING).deleted);
}

TEST_F(GameStateStackTest, NavigationEntersWithTheMatchingMode)
{
    Register(GS_MENU);
    Register(GS_OPTIONS);
    Register(GS_CREDITS);
    m_stack.PushState(GS_MENU, CParamMap());
    m_stack.PushState(GS_OPTIONS, CParamMap());
    m_stack.Update(16);
    m_stack.PushState(GS_CREDITS, CParamMap());
    m_stack.Update(16);
    ASSERT_EQ(m_stack.GetCurrentIndex(), 2);
    EXPECT_FALSE(m_stack.HasStateAbove());

    m_stack.Back();
    m_stack.Update(16);
    EXPECT_EQ(m_stack.GetCurrentIndex(), 1);
    EXPECT_TRUE(m_stack.HasStateAbove());
    m_stack.Forward();
    m_stack.Update(16);
    EXPECT_EQ(m_stack.GetCurrentIndex(), 2);
    m_stack.Back();
    m_stack.Back(); // the later request wins
    m_stack.Update(16);
    ASSERT_EQ(m_stack.GetCurrentIndex(), 1);
    m_stack.PopAboveCurrent();
    EXPECT_EQ(m_stack.GetStateCount(), 2);
    EXPECT_FALSE(m_stack.HasStateAbove());
    m_stack.PopCurrent();
    m_stack.Update(16);
    EXPECT_EQ(m_stack.GetCurrentIndex(), 0);
    EXPECT_EQ(m_host.m_quits, 0);

    EXPECT_EQ(J(GS_OPTIONS).enters, (std::vector<int>{ENTER_NEW, ENTER_BACK, ENTER_BACK}));
    EXPECT_EQ(J(GS_CREDITS).enters, (std::vector<int>{ENTER_NEW, ENTER_FORWARD}));
    EXPECT_EQ(J(GS_MENU).enters, (std::vector<int>{ENTER_NEW, ENTER_AFTER_POP}));
    EXPECT_TRUE(J(GS_OPTIONS).deleted);
    EXPECT_TRUE(J(GS_CREDITS).deleted);
}

TEST_F(GameStateStackTest, ReplacedStateIsDeletedAtTheNextStepAndItsSuccessorEntered)
{
    Register(GS_LEVEL_LOADING);
    m_stack.PushState(GS_LEVEL_LOADING, CParamMap());
    // The new state lives until the fixture's stack is destroyed, after this
    // body returns: its journal must outlive the stack, so the fixture holds it.
    Journal& worldJournal = m_journals[-1];
    Built(GS_LEVEL_LOADING)->onUpdate = [this, &worldJournal]()
    { m_stack.ReplaceCurrent(std::make_unique<ProbeState>(worldJournal)); };
    m_stack.Update(16);
    EXPECT_FALSE(J(GS_LEVEL_LOADING).deleted);
    m_stack.Update(16);
    EXPECT_TRUE(J(GS_LEVEL_LOADING).deleted);
    EXPECT_EQ(m_stack.GetStateCount(), 1);
    EXPECT_EQ(worldJournal.enters, (std::vector<int>{ENTER_NEW}));
    EXPECT_EQ(worldJournal.updates, 1);
}

// What shutdown relies on: the states are gone when the call returns, even
// one replaced a moment ago, the ones opened last first.
TEST_F(GameStateStackTest, DeletingAllStatesTakesTheWaitingOnesTooTopFirstAndLeavesNothingCurrent)
{
    std::vector<const Journal*> deletions;
    for (int kind : {GS_MENU, GS_OPTIONS, GS_CREDITS, GS_LEVEL_LOADING, GS_SCOREBOARD})
    {
        Register(kind);
        J(kind).deletions = &deletions;
    }
    m_stack.PushState(GS_MENU, CParamMap());
    m_stack.PushState(GS_OPTIONS, CParamMap());
    m_stack.PushState(GS_CREDITS, CParamMap());
    m_stack.Update(16);
    m_stack.Back();
    m_stack.Update(16);
    // Popped and replaced: both wait for a step that never comes.
    m_stack.PopAboveCurrent();
    m_stack.ReplaceCurrent(m_host.CreateGameState(GS_LEVEL_LOADING, CParamMap()));
    m_stack.PushState(GS_SCOREBOARD, CParamMap());
    ASSERT_EQ(m_stack.GetStateCount(), 3);
    ASSERT_FALSE(J(GS_CREDITS).deleted);
    ASSERT_FALSE(J(GS_OPTIONS).deleted);
    ASSERT_TRUE(m_stack.IsSwitchPending());

    m_stack.DeleteAllStates();
    EXPECT_EQ(m_stack.GetStateCount(), 0);
    EXPECT_EQ(m_stack.GetCurrentState(), nullptr);
    EXPECT_FALSE(m_stack.IsSwitchPending());
    ASSERT_EQ(deletions.size(), 5u);
    // The two waiting ones first, in either order, then the stack from the top.
    EXPECT_EQ(std::count(deletions.begin(), deletions.begin() + 2, &J(GS_CREDITS)), 1);
    EXPECT_EQ(std::count(deletions.begin(), deletions.begin() + 2, &J(GS_OPTIONS)), 1);
    EXPECT_EQ(std::vector<const Journal*>(deletions.begin() + 2, deletions.end()),
              (std::vector<const Journal*>{&J(GS_SCOREBOARD), &J(GS_LEVEL_LOADING), &J(GS_MENU)}));

    // Nothing current: the next state is entered at once, not at a step.
    // It outlives the local log, so it writes to none.
    J(GS_MENU).deletions = nullptr;
    m_stack.PushState(GS_MENU, CParamMap());
    EXPECT_EQ(m_stack.GetCurrentIndex(), 0);
    EXPECT_EQ(J(GS_MENU).enters.size(), 2u);
}

TEST_F(GameStateStackTest, AKindThatCannotBeBuiltAddsNothingAndSwitchesNowhere)
{
    // The very first push refused: no state, no current state, no crash.
    m_stack.PushFirstState();
    EXPECT_EQ(m_stack.GetStateCount(), 0);
    EXPECT_FALSE(m_stack.IsCurrentValid());
    EXPECT_TRUE(m_stack.Update(16));

    Register(GS_MENU);
    m_stack.PushState(GS_MENU, CParamMap());
    m_stack.PushState(GS_WORLD, CParamMap());
    m_stack.PushState(99, CParamMap());
    m_stack.Update(16);
    EXPECT_EQ(m_stack.GetStateCount(), 1);
    EXPECT_EQ(m_stack.GetCurrentIndex(), 0);

    // Nothing below or above the only state: the switch is dropped.
    m_stack.Back();
    m_stack.Update(16);
    m_stack.Forward();
    m_stack.Update(16);
    EXPECT_EQ(m_stack.GetCurrentIndex(), 0);
    EXPECT_FALSE(m_stack.IsSwitchPending());
    EXPECT_EQ(J(GS_MENU).enters, (std::vector<int>{ENTER_NEW}));
    EXPECT_EQ(J(GS_MENU).updates, 3);
}

TEST_F(GameStateStackTest, StatesGetACopyOfTheirParametersAndMessagesGoOneDown)
{
    Register(GS_CAMPAIGN);
    Register(GS_LEVEL_LOADING);
    CParamMap params;
    params.SetParam("LevelFile", "DATA:levels/missions/mission1.lua");
    m_stack.PushState(GS_CAMPAIGN, CParamMap());
    m_stack.PushState(GS_LEVEL_LOADING, params);
    params.SetParam("LevelFile", "changed afterwards");
    m_stack.Update(16);
    EXPECT_EQ(Built(GS_LEVEL_LOADING)->GetParams().GetParam("LevelFile"),
              "DATA:levels/missions/mission1.lua");

    CParamMap message;
    message.SetParam("result", "won");
    m_stack.SendMessageUp(message);
    EXPECT_EQ(J(GS_CAMPAIGN).messages, (std::vector<std::string>{"won"}));
    EXPECT_TRUE(J(GS_LEVEL_LOADING).messages.empty());

    m_stack.PopCurrent();
    m_stack.Update(16);
    m_stack.SendMessageUp(message); // from the bottom: nowhere to go
    EXPECT_EQ(J(GS_CAMPAIGN).messages.size(), 1u);
}

TEST_F(GameStateStackTest, InputReachesTheCurrentStateWithButtonsCountedFromTheBottom)
{
    Register(GS_MENU);
    m_stack.PushState(GS_MENU, CParamMap());
    m_host.m_height = 768;
    m_stack.OnMouseButton(1, true, 5, 0);    // the top row
    m_stack.OnMouseButton(3, false, 5, 767); // the bottom row
    m_stack.OnMouseButton(1, true, 5, 800);  // outside: wraps like the 16-bit value it is
    m_stack.OnMouseMotion(7, 9);             // already counted from the bottom
    m_stack.OnMouseWheel(0, -2);
    m_stack.OnKey(97, 1, true, true);
    m_stack.OnTextInput("é");
    m_host.m_mouseX = 20;
    m_host.m_mouseY = 68;
    m_stack.ResendMousePosition();
    EXPECT_EQ(J(GS_MENU).input, (std::vector<std::string>{
                                    "button 1 down 5,768",
                                    "button 3 up 5,1",
                                    "button 1 down 5,65504",
                                    "move 7,9",
                                    "wheel 0,-2",
                                    "key 97 1 down repeat",
                                    "text é",
                                    "move 20,700",
                                }));
}

TEST_F(GameStateStackTest, PausedManagersAreNotTicked)
{
    Register(GS_RESOURCE_LOADING);
    m_stack.PushFirstState();
    m_stack.SetManagersPaused(true);
    m_stack.Update(16);
    m_stack.Update(16);
    EXPECT_EQ(m_host.m_managerTicks, 0);
    EXPECT_EQ(J(GS_RESOURCE_LOADING).updates, 2);
    m_stack.SetManagersPaused(false);
    m_stack.Update(16);
    EXPECT_EQ(m_host.m_managerTicks, 1);
}

TEST_F(GameStateStackTest, InputFlagsAreAppliedWhenAStateBecomesCurrentOnly)
{
    Register(GS_MENU);
    Register(GS_WORLD);
    m_host.m_factories[GS_WORLD] = [this](const CParamMap& p)
    {
        auto state = std::make_unique<ProbeState>(m_journals[GS_WORLD], p);
        state->SetMouseGrab(true);
        state->SetHideSystemCursor(true);
        return state;
    };
    m_stack.PushState(GS_MENU, CParamMap());
    CGameState* menu = m_stack.GetCurrentState();
    m_stack.PushState(GS_WORLD, CParamMap());
    m_stack.Update(16);
    // Changing a flag of the current state does nothing until it is entered again.
    m_stack.GetCurrentState()->SetMouseGrab(false);
    m_stack.Update(16);
    menu->SetHideSystemCursor(true);
    m_stack.PopCurrent();
    m_stack.Update(16);
    EXPECT_EQ(m_host.m_inputFlags,
              (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, true}}));
}

TEST_F(GameStateStackTest, VideoModeChangesReachEveryState)
{
    struct ModeState : CGameState
    {
        std::vector<bool>& seen;
        ModeState(std::vector<bool>& s) : CGameState(nullptr, CParamMap()), seen(s) {}
        void OnVideoModeChanged(bool fullscreen) override { seen.push_back(fullscreen); }
    };
    std::vector<bool> seen;
    m_host.m_factories[GS_MENU] = [&seen](const CParamMap&) { return std::make_unique<ModeState>(seen); };
    m_stack.PushState(GS_MENU, CParamMap());
    m_stack.PushState(GS_MENU, CParamMap());
    m_stack.NotifyVideoModeChanged(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}
