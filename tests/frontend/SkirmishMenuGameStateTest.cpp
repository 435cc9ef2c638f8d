// The skirmish menu on its shipped screen file: a random map starts through
// the level loading screen with its script, and Escape goes back once.
#include "MenuScreenFixture.h"

#include "frontend/SkirmishMenuGameState.h"

#include <SDL.h>

using namespace frontendtest;

namespace
{
// Each test calls the menu's key and event handlers directly, steps the host through the
// slide-out, then checks which state is current and, in places, its parameters or the sounds
// played. Open() must come first, because it fills m_menu; the host's stack owns that state, so
// the pointer is good only while the state stays there.
class SkirmishMenuTest : public MenuScreenFixture
{
protected:
    CSkirmishMenuGameState* Open()
    {
        // A menu state goes underneath first, so that leaving the skirmish menu has somewhere to
        // land.
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        m_menu =
            m_host.Push(GS_SKIRMISH_MENU, std::make_unique<CSkirmishMenuGameState>(&m_host, CParamMap()));
        m_host.Step();
        Steps(40);
        return m_menu;
    }
    CSkirmishMenuGameState* m_menu = nullptr;
};
} // namespace

TEST_F(SkirmishMenuTest, ARandomMapStartsTheLevelLoadingWithItsScript)
{
    struct Case
    {
        std::string event;
        std::string script;
    };
    // What follows the colon is appended to DATA:levels/random/, subfolder included:
    // caves/deep.lua becomes DATA:levels/random/caves/deep.lua.
    const Case cases[] = {{"StartRandomLevel:random2.lua", "DATA:levels/random/random2.lua"},
                          {"StartRandomLevel:caves/deep.lua", "DATA:levels/random/caves/deep.lua"}};
    for (const Case& c : cases)
    {
        // Clears the loading state the previous case left, and its menu with it; Open() then sets
        // m_menu anew.
        m_host.m_stack.DeleteAllStates();
        Open();
        m_sounds.m_played.clear();
        m_menu->OnUIEvent(c.event, m_menu->GetUI().GetChild("Skirmish_random2"));
        AfterSlide();
        ASSERT_EQ(GS_LEVEL_LOADING, CurrentKind()) << c.event;
        const CParamMap& params = Current()->GetParams();
        EXPECT_EQ("Random", params.GetParam("GameType"));
        EXPECT_EQ(c.script, params.GetParam("DifficultyScript"));
        EXPECT_EQ((std::vector<std::string>{"UIMenuClick", "UIMenuTransition", "UIGameLaunch"}),
                  m_sounds.m_played);
    }
}

TEST_F(SkirmishMenuTest, TheShippedScreenOffersTheOutpostMap)
{
    Open();
    EXPECT_EQ("StartRandomLevel:random2.lua",
              m_menu->GetUI().GetChild("Skirmish_random2")->GetEventHandler(UIE_ONCLICK));
}

TEST_F(SkirmishMenuTest, EscapeDuringTheSlideOutLeavesOnce)
{
    Open();
    const int states = m_host.m_stack.GetStateCount();
    m_menu->OnKey(SDLK_ESCAPE, 0, true, false);
    // The slide-out is already under way, so neither this second Escape nor the start event may
    // take effect.
    m_menu->OnKey(SDLK_ESCAPE, 0, true, false);
    m_menu->OnUIEvent("StartCustomLevel", nullptr);
    AfterSlide();
    EXPECT_EQ(states - 1, m_host.m_stack.GetStateCount());
    EXPECT_EQ(GS_MENU, CurrentKind());
    // Further steps would expose a second pop that comes late.
    Steps(40);
    EXPECT_EQ(states - 1, m_host.m_stack.GetStateCount());
}

TEST_F(SkirmishMenuTest, ReturningFromALevelSlidesTheMenuInAgain)
{
    Open();
    m_menu->OnUIEvent("StartRandomLevel:random2.lua", nullptr);
    AfterSlide();
    m_sounds.m_played.clear();
    m_host.m_stack.PopCurrent();
    m_host.Step();
    // The same object is current again: the menu stayed on the stack beneath the loading state.
    EXPECT_EQ(m_menu, Current());
    EXPECT_EQ(CFrontEndState::kSlideInCountdownMs, m_menu->GetTransitionLength());
    EXPECT_EQ((std::vector<std::string>{"UIMenuTransition"}), m_sounds.m_played);
}
