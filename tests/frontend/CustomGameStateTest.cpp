// The custom game set-up on its shipped screen file: presets rewrite every
// widget, held step buttons repeat faster and faster until let go, and
// "Accept" starts the game once with the settings as launch parameters.
#include "MenuScreenFixture.h"

#include "frontend/CustomGameState.h"
#include "platform/SteamAchievements.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL.h>

using namespace frontendtest;

namespace
{
using S = CustomGameSettings;

// Opens the set-up screen above a skirmish menu and drives it mostly through its events, finding
// widgets by pane and name in the screen file.
class CustomGameTest : public MenuScreenFixture
{
protected:
    // The base fixture is set up first. The constants only have to be in place before Open()
    // builds the screen, so a test can still replace one of them in between, as the last test does
    // with the screen file.
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.SetString("CustomGameUIFile", "DATA:ui/custom.svg");
        constants.SetString("InplaceButtonWidgetFile_Tab", "Data/ui/templates/inplace_button_tab.svg");
        constants.SetString("InplaceButtonWidgetFile_Radio", "Data/ui/templates/inplace_button_radio.svg");
        constants.SetString("ListitemSWidgetFile", "Data/ui/templates/listitem_small.svg");
    }
    // The menu goes onto the stack first so that leaving the set-up has a state to return to. The
    // 50 steps of 16 ms, 800 ms, let the screen slide in, and the sounds up to then are dropped so
    // that a test sees only its own.
    CCustomGameState* Open()
    {
        m_host.m_stack.PushAndSwitch(GS_SKIRMISH_MENU);
        m_host.Step();
        m_screen = m_host.Push(GS_CUSTOM_GAME, std::make_unique<CCustomGameState>(&m_host, CParamMap()));
        Steps(50);
        m_sounds.m_played.clear();
        return m_screen;
    }
    // The panel has to exist, as the lookup is used at once; null comes back when it is not a
    // group.
    CUIElement* In(const std::string& panel, const std::string& widget)
    {
        CUIGroup* group = m_screen->GetUI().GetChild(panel)->ToCUIGroup();
        return group ? group->GetChild(widget) : nullptr;
    }
    std::string Text(const std::string& panel, const std::string& widget)
    {
        CUIElement* e = In(panel, widget);
        return e && e->ToCUITextRect() ? e->ToCUITextRect()->GetText() : "<missing>";
    }
    CUIButtonList* List(const std::string& panel, const std::string& name)
    {
        CUIElement* e = In(panel, name);
        return e ? e->ToCUIButtonList() : nullptr;
    }
    // Presses the step button that reports the event, as the pointer does.
    void Hold(const std::string& panel, const std::string& button, const std::string& event)
    {
        // The sender matters: with a widget the event steps once and arms the repeat, with null it
        // only steps once.
        m_screen->OnUIEvent(event, In(panel, button));
    }
    void LetGo() { m_screen->OnMouseButton(1, false, 0, 0); }

    // Not owned: Open() hands the state to the stack as a unique_ptr and keeps this pointer, which
    // is stale once the stack has deleted the state.
    CCustomGameState* m_screen = nullptr;
};
} // namespace

TEST_F(CustomGameTest, OpensOnThePresetsPaneWithCavesShown)
{
    Open();
    EXPECT_EQ(CCustomGameState::PANE_PRESETS, m_screen->GetCurrentPane());
    CUIButtonList* presets = List("PresetsPane", "PresetsList");
    ASSERT_NE(nullptr, presets);
    ASSERT_EQ(8u, presets->GetItemCount());
    EXPECT_EQ("#Item:Caves", presets->GetSelectedItem()->GetName());
    // These texts are formatted from the Caves defaults: 50000 gets a thousands separator, the
    // features 1 and the clustering 0.13 become percentages, and the rate 12 is shown with one
    // decimal.
    EXPECT_EQ("50,000", Text("MapPane", "MapSizeText"));
    EXPECT_EQ("100%", Text("MapPane", "MapFeaturesText"));
    EXPECT_EQ("13%", Text("HivesPane", "HiveClusteringText"));
    EXPECT_EQ("12.0", Text("HordePane", "HordeFlowText"));
    EXPECT_EQ("8", Text("HivesPane", "HiveCount"));
    EXPECT_EQ("6", Text("HivesPane", "HiveTowers"));
    EXPECT_EQ("14", Text("MarinesPane", "StartBP"));
    // The chosen button of a row is the disabled one, so hive level 3 has its own button off and
    // its neighbour on. PresetsSelect below follows the same rule for the panes.
    EXPECT_TRUE(In("HivesPane", "HiveStrength3")->ToCUIInplaceButton()->IsDisabled())
        << "the chosen strength";
    EXPECT_FALSE(In("HivesPane", "HiveStrength2")->ToCUIInplaceButton()->IsDisabled());
    EXPECT_TRUE(m_screen->GetUI().GetChild("PresetsSelect")->ToCUIInplaceButton()->IsDisabled());
}

TEST_F(CustomGameTest, APresetRewritesEveryWidgetAtTheNextUpdate)
{
    Open();
    // A change by hand makes the set differ from the Caves one, and its sound is cleared so that
    // only the preset's click is counted.
    m_screen->OnUIEvent("MutationToggled:ZU_CLONES", nullptr);
    m_sounds.m_played.clear();
    m_screen->OnUIEvent("PresetSelected:Terminus", nullptr);
    EXPECT_EQ(std::vector<std::string>{"UIMenuClick"}, m_sounds.m_played);
    // The event plays its click at once but the widgets are rewritten in the next update, so they
    // can be read only after this step.
    m_host.Step();
    EXPECT_EQ("#Item:Terminus", List("PresetsPane", "PresetsList")->GetSelectedItem()->GetName());
    EXPECT_EQ("60,000", Text("MapPane", "MapSizeText"));
    EXPECT_EQ("35.0", Text("HordePane", "HordeFlowText"));
    EXPECT_TRUE(In("HordePane", "MimicToggle")->ToCUIListItem()->IsSelected());
    EXPECT_TRUE(In("MutationsPane", "MaliciousMutationToggle")->ToCUIListItem()->IsSelected());
    CUIButtonList* mutations = List("MutationsPane", "MutationList");
    ASSERT_EQ(34u, mutations->GetItemCount());
    for (size_t i = 0; i < mutations->GetItemCount(); ++i)
        EXPECT_TRUE(mutations->GetItem(i)->IsSelected()) << i;

    // Surface allows no mutations, so going back to it shows that a rewrite also clears marks. The
    // list pointer from before is used again, so the rewrite has to keep the same list widget.
    m_screen->OnUIEvent("PresetSelected:Surface", nullptr);
    m_host.Step();
    for (size_t i = 0; i < mutations->GetItemCount(); ++i)
        EXPECT_FALSE(mutations->GetItem(i)->IsSelected()) << i;
    EXPECT_FALSE(In("HordePane", "MimicToggle")->ToCUIListItem()->IsSelected());

    // The settings themselves mark their screen, however the preset comes.
    m_screen->GetSettings().ApplyPreset("Terminus");
    m_host.Step();
    EXPECT_EQ("#Item:Terminus", List("PresetsPane", "PresetsList")->GetSelectedItem()->GetName());
    EXPECT_TRUE(In("HordePane", "MimicToggle")->ToCUIListItem()->IsSelected());
}

// Held down, a step button repeats after 500 ms, then after 200, 150, 112,
// 84, 63, 47, 35, 26, 19, 14 ms, then every 10 ms (once per 16 ms step at
// most), until the left button is let go; it stops at the bound.
TEST_F(CustomGameTest, AHeldStepButtonRepeatsFasterUntilLetGo)
{
    Open();
    Hold("MarinesPane", "StartBPUp", "StartBPIncrease");
    EXPECT_EQ(15, m_screen->GetSettings().Get(S::STEP_START_BP));
    std::vector<int> intervals;
    int elapsed = 0;
    std::vector<int> repeatsAt;
    int value = m_screen->GetSettings().Get(S::STEP_START_BP);
    // 200 steps of 16 ms are 3200 ms. The climb from 15 to 99 takes 84 repeats: eleven in about
    // the first 1.3 s and the other 73 at one per step, about 1.2 s, so the bound is reached with
    // time to spare.
    for (int step = 0; step < 200; ++step)
    {
        m_host.Step();
        elapsed += CGameStateStack::kStepMs;
        if (m_screen->GetSettings().Get(S::STEP_START_BP) != value)
        {
            value = m_screen->GetSettings().Get(S::STEP_START_BP);
            // Read after the repeat, so this is the wait before the next one. It is three quarters
            // of the last, rounded down, and at least 10: 150 gives 112, 14 gives 10, and 10 stays
            // 10.
            intervals.push_back(m_screen->GetRepeatInterval());
            repeatsAt.push_back(elapsed);
        }
    }
    // Has to stop the test when it fails, because the range below reads twelve entries.
    ASSERT_GE(intervals.size(), 12u);
    EXPECT_EQ((std::vector<int>{200, 150, 112, 84, 63, 47, 35, 26, 19, 14, 10, 10}),
              std::vector<int>(intervals.begin(), intervals.begin() + 12));
    // 500 / 16 is 31.25, so the wait ends in the 32nd step, at 512 ms.
    EXPECT_EQ(512, repeatsAt[0]) << "the first repeat, in the step that passes 500 ms";
    EXPECT_EQ(99, m_screen->GetSettings().Get(S::STEP_START_BP)) << "stopped at the bound";
    EXPECT_EQ("99", Text("MarinesPane", "StartBP"));

    // The first hold was never let go, so this one must replace it. 40 steps are 640 ms, past the
    // first wait of 500 ms, so the repeat is already running when the button is released.
    Hold("MarinesPane", "StartBPDown", "StartBPDecrease");
    Steps(40);
    LetGo();
    const int afterRelease = m_screen->GetSettings().Get(S::STEP_START_BP);
    Steps(100);
    EXPECT_EQ(afterRelease, m_screen->GetSettings().Get(S::STEP_START_BP));
    EXPECT_TRUE(m_screen->GetRepeatCommand().empty());
    EXPECT_TRUE(m_sounds.m_played.empty()) << "steps make no sound";
}

TEST_F(CustomGameTest, EachStepButtonMovesItsOwnSettingAndText)
{
    struct Case
    {
        const char* event;
        const char* panel;
        const char* text;
        S::Stepped setting;
    };
    const Case cases[] = {
        {"HiveCount", "HivesPane", "HiveCount", S::STEP_HIVE_COUNT},
        {"TowerCount", "HivesPane", "HiveTowers", S::STEP_TOWER_COUNT},
        {"MutationCount", "MutationsPane", "MutationCount", S::STEP_MUTATION_COUNT},
        {"StartMutationCount", "MutationsPane", "StartMutations", S::STEP_START_MUTATIONS},
        {"TeamSize", "MarinesPane", "TeamSize", S::STEP_TEAM_SIZE},
        {"BPReward", "MarinesPane", "BPReward", S::STEP_REWARD_BP},
        {"BPCrates", "MarinesPane", "BPCrates", S::STEP_CRATES_BP},
        {"APCrates", "MarinesPane", "APCrates", S::STEP_CRATES_AP},
        {"LockTechCount", "MarinesPane", "LockTechCount", S::STEP_LOCK_TECH},
    };
    Open();
    for (const Case& c : cases)
    {
        // Going up first matters: settings such as the start mutations begin at 0, their lower
        // bound, where a step down would do nothing.
        const int before = m_screen->GetSettings().Get(c.setting);
        m_screen->OnUIEvent(std::string(c.event) + "Increase", nullptr);
        EXPECT_EQ(before + 1, m_screen->GetSettings().Get(c.setting)) << c.event;
        // No update runs in between: unlike a preset, a step writes its text within the event.
        EXPECT_EQ(std::to_string(before + 1), Text(c.panel, c.text)) << c.event;
        m_screen->OnUIEvent(std::string(c.event) + "Decrease", nullptr);
        EXPECT_EQ(before, m_screen->GetSettings().Get(c.setting)) << c.event;
    }
    EXPECT_TRUE(m_screen->GetRepeatCommand().empty()) << "events without a sender do not arm a repeat";
}

TEST_F(CustomGameTest, ScrollBarsSetTheirSettingOnlyFromABar)
{
    Open();
    CUIScrollBar* bar = In("MapPane", "MapSizeScroll")->ToCUIScrollBar();
    ASSERT_NE(nullptr, bar);
    bar->SetPosition(1.0f);
    m_screen->OnUIEvent("MapSizeScroll", bar);
    EXPECT_EQ("200,000", Text("MapPane", "MapSizeText"));
    // The same event from a button carries no position and must leave the 200000 in place.
    m_screen->OnUIEvent("MapSizeScroll", m_screen->GetUI().GetChild("AcceptButton"));
    EXPECT_EQ(200000.0f, m_screen->GetSettings().Get(S::SCROLL_MAP_SIZE));

    CUIScrollBar* respawn = In("HivesPane", "HiveRespawnScroll")->ToCUIScrollBar();
    respawn->SetPosition(0.0f);
    m_screen->OnUIEvent("HiveRespawnScroll", respawn);
    EXPECT_EQ("1000%", Text("HivesPane", "HiveRespawnText"));
}

TEST_F(CustomGameTest, EachOfTheFiveMapTypesHasItsButton)
{
    Open();
    for (int type = 0; type < 5; ++type)
    {
        CUIElement* button = In("MapPane", "MapType" + std::to_string(type));
        ASSERT_NE(nullptr, button->ToCUIInplaceButton()) << type;
        // One event serves the five buttons, so the type has to come from the sender; its id must
        // therefore equal the type.
        EXPECT_EQ(type, button->GetId());
        m_screen->OnUIEvent("SetMapType", button);
        EXPECT_EQ(type, m_screen->GetSettings().GetMapType());
        // The chosen type is the one lit (disabled) button.
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(other == type,
                      In("MapPane", "MapType" + std::to_string(other))->ToCUIInplaceButton()->IsDisabled())
                << type << " " << other;
    }
}

TEST_F(CustomGameTest, AcceptStartsTheGameOnceAndStaysBelowIt)
{
    Open();
    m_screen->OnUIEvent("SetMapType", In("MapPane", "MapType1"));
    m_screen->OnUIEvent("MortarToggle", In("HordePane", "MortarToggle"));
    EXPECT_TRUE(In("HordePane", "MortarToggle")->ToCUIListItem()->IsSelected());
    m_sounds.m_played.clear();
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    // The screen is already leaving: a second Return must neither click nor launch again, and the
    // step button after it must not change the hive count.
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    m_screen->OnUIEvent("HiveCountIncrease", In("HivesPane", "HiveCountUp"));
    Steps(40);
    ASSERT_EQ(GS_LEVEL_LOADING, CurrentKind());
    EXPECT_EQ(3, m_host.m_stack.GetStateCount()) << "skirmish menu, set-up, loading";
    const CParamMap& params = Current()->GetParams();
    EXPECT_EQ("DATA:levels/random/custom_xeno.lua", params.GetParam("DifficultyScript"));
    EXPECT_EQ("true", params.GetParam("Custom:MortarOn"));
    EXPECT_EQ("8", params.GetParam("Custom:HiveCount")) << "the event while leaving was ignored";
    EXPECT_EQ((std::vector<std::string>{"UIMenuClick", "UIMenuTransition", "UIGameLaunch"}),
              m_sounds.m_played);
    EXPECT_TRUE(SteamAchievements::GetInstance().GetIsAchieved("START_CUSTOM_MAP"));

    // Popping the loading state brings back the same set-up object, not a new one, with the mortar
    // toggle still on.
    m_host.m_stack.PopCurrent();
    m_host.Step();
    EXPECT_EQ(m_screen, Current());
    EXPECT_EQ("true", std::string(m_screen->GetSettings().Get(S::TOGGLE_MORTAR) ? "true" : "false"));
}

TEST_F(CustomGameTest, EscapeGoesBackWithoutAClickAndTheButtonWithOne)
{
    for (const bool button : {false, true})
    {
        m_host.m_stack.DeleteAllStates();
        Open();
        if (button)
            m_screen->OnUIEvent("Cancel", m_screen->GetUI().GetChild("CancelButton"));
        else
            m_screen->OnKey(SDLK_ESCAPE, 0, true, false);
        const std::vector<std::string> expected =
            button ? std::vector<std::string>{"UIMenuClick", "UIMenuTransition"}
                   : std::vector<std::string>{"UIMenuTransition"};
        // Compared right after the event, before the slide out and the change of state can add
        // sounds.
        EXPECT_EQ(expected, m_sounds.m_played);
        Steps(40);
        EXPECT_EQ(GS_SKIRMISH_MENU, CurrentKind());
    }
}

TEST_F(CustomGameTest, TheWheelScrollsOnlyTheMutationPane)
{
    Open();
    CUIScrollBar* bar = In("MutationsPane", "MutationScroll")->ToCUIScrollBar();
    ASSERT_NE(nullptr, bar);
    bar->SetPosition(0.5f);
    m_screen->OnMouseWheel(0, 1);
    EXPECT_FLOAT_EQ(0.5f, bar->GetPosition()) << "not on the presets pane";
    m_screen->OnUIEvent("SelectPaneOption", m_screen->GetUI().GetChild("MutationsSelect"));
    m_screen->OnMouseWheel(0, 1);
    EXPECT_NEAR(0.5f - 2.0f / 35.0f, bar->GetPosition(), 1e-6f) << "up moves towards the top";
}

TEST_F(CustomGameTest, AVideoModeChangeShowsTheMapPaneWithEveryMutation)
{
    Open();
    m_screen->OnUIEvent("NoneMutations", nullptr);
    EXPECT_TRUE(m_screen->GetSettings().GetPossibleMutations().empty());
    m_host.m_width = 1280;
    m_host.m_height = 720;
    m_screen->OnVideoModeChanged(false);
    EXPECT_EQ(CCustomGameState::PANE_MAP, m_screen->GetCurrentPane());
    // The empty choice made above does not survive: the settings come back with the 34 mutations
    // allowed.
    EXPECT_EQ(34u, m_screen->GetSettings().GetPossibleMutations().size());
    CUIButtonList* mutations = List("MutationsPane", "MutationList");
    ASSERT_EQ(34u, mutations->GetItemCount());
    EXPECT_TRUE(mutations->GetItem(33)->IsSelected());
}

TEST_F(CustomGameTest, WithoutAScreenFileTheKeysStillWork)
{
    CConstantManager::GetInstance().SetString("CustomGameUIFile", "DATA:ui/no-such-screen.svg");
    Open();
    m_screen->OnKey(SDLK_RETURN, 0, true, false);
    // With no panel to slide, two steps, 32 ms, are enough; the shipped screen is given 40 above.
    Steps(2);
    EXPECT_EQ(GS_LEVEL_LOADING, CurrentKind());
    EXPECT_EQ("Random", Current()->GetParams().GetParam("GameType"));
}
