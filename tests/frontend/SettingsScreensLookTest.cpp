// The options screen and the custom game set-up as the player sees them, on
// their shipped screen files in the game's fonts: the pane shown inside its
// frame, the lit tab of that pane, the mode confirmation over the screen and
// nothing of a half-rebuilt screen; and the debug level list. Set
// KRELVANE_OPTIONS_SCREENSHOT, KRELVANE_CUSTOM_SCREENSHOT or
// KRELVANE_DEBUG_LEVELS_SCREENSHOT to a file to look at them.
#include "frontend/CustomGameState.h"
#include "frontend/DebugLevelGameState.h"
#include "frontend/OptionGameState.h"

#include "ui/UIGroup.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include "OptionsScreenFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

class SettingsScreensLookTest : public CGameLookTest
{
protected:
    SettingsScreensLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        m_host.m_modes = {{1920, 1080}, {1280, 720}, {1024, 768}, {800, 600}};
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_host.Step();
    }
    void Draw(CGameState& screen)
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        screen.Draw(CGameStateStack::kStepMs);
    }
    // Window rectangles, y up, of the page's parts.
    int Frame(int r, int g, int b) { return CountColour(120, 166, 904, 590, r, g, b, 6); }
    // The lit (disabled) tab's cyan, on the tab of the given left edge.
    int LitTab(int left) { return CountColour(left + 4, 626, left + 146, 662, 0x3f, 0xd6, 0xe8, 12); }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_dir;
    CAliasScope m_user{"USER", m_dir.Path()};
    frontendtest::CDisplayHost m_host;
};
} // namespace

TEST_F(SettingsScreensLookTest, TheOptionsScreenShowsOnePaneUnderItsLitTab)
{
    auto* options = m_host.Push(GS_OPTIONS, std::make_unique<COptionGameState>(&m_host, CParamMap()));
    Steps(60);
    Draw(*options);
    m_gl.SaveScreenshotIfAsked("KRELVANE_OPTIONS_SCREENSHOT");
    EXPECT_GT(Frame(0x14, 0x1a, 0x22), 150000) << "the pane's panel fills its frame";
    const int tabs[] = {90, 262, 434, 606, 778};
    EXPECT_GT(LitTab(tabs[COptionGameState::PANE_DISPLAY]), 3000);
    EXPECT_EQ(0, LitTab(tabs[COptionGameState::PANE_AUDIO]));
    // The four listed sizes, in the list's light text, left in the frame.
    EXPECT_GT(CountColour(136, 400, 400, 530, 0xc8, 0xd2, 0xdc, 30), 150);

    options->OnUIEvent("SelectPaneOption", options->GetUI().GetChild("AudioSelect"));
    Steps(40);
    Draw(*options);
    EXPECT_EQ(0, LitTab(tabs[COptionGameState::PANE_DISPLAY]));
    EXPECT_GT(LitTab(tabs[COptionGameState::PANE_AUDIO]), 3000);
}

TEST_F(SettingsScreensLookTest, TheModeConfirmationShowsOverTheScreenAndAHalfRebuiltScreenNever)
{
    auto* options = m_host.Push(GS_OPTIONS, std::make_unique<COptionGameState>(&m_host, CParamMap()));
    Steps(60);
    options->OnUIEvent("FullscreenToggle", nullptr);
    options->OnUIEvent("Accept", nullptr);
    ASSERT_TRUE(options->IsRebuildPending());
    Draw(*options);
    EXPECT_EQ(kWidth * kHeight, CountColour(0, 0, kWidth, kHeight, 0, 0, 0, 2)) << "only cleared";

    Steps(2);
    Draw(*options);
    // The dialog's heading, cyan, across the middle (page y 300 to 340).
    EXPECT_GT(CountColour(300, 428, 724, 468, 0x3f, 0xd6, 0xe8, 20), 300);
    // The shade darkens the panel behind it.
    EXPECT_EQ(0, Frame(0x14, 0x1a, 0x22) > 150000 ? 1 : 0);
}

TEST_F(SettingsScreensLookTest, TheCustomGameShowsItsPresetsWithTheChosenOneLit)
{
    auto* custom = m_host.Push(GS_CUSTOM_GAME, std::make_unique<CCustomGameState>(&m_host, CParamMap()));
    Steps(60);
    Draw(*custom);
    m_gl.SaveScreenshotIfAsked("KRELVANE_CUSTOM_SCREENSHOT");
    EXPECT_GT(Frame(0x14, 0x1a, 0x22), 100000);
    const int presetsTab = 40 + 5 * 160;
    EXPECT_GT(LitTab(presetsTab), 3000);
    // One selected preset line (the small list item's selected blue) in the list.
    const int selected = CountColour(136, 178, 376, 548, 0x5e, 0xc8, 0xf0, 12);
    EXPECT_GT(selected, 2000);
    EXPECT_LT(selected, 6000) << "only one line is lit";

    custom->OnUIEvent("SelectPaneOption", custom->GetUI().GetChild("MutationsSelect"));
    custom->OnUIEvent("PresetSelected:Terminus", nullptr);
    Steps(40);
    Draw(*custom);
    // Every line the mutation list shows is lit for Terminus.
    EXPECT_GT(CountColour(560, 178, 860, 548, 0x5e, 0xc8, 0xf0, 12), 40000);
}

TEST_F(SettingsScreensLookTest, TheMapPaneOffersFiveMapTypesWithTheChosenOneLit)
{
    auto* custom = m_host.Push(GS_CUSTOM_GAME, std::make_unique<CCustomGameState>(&m_host, CParamMap()));
    Steps(2);
    custom->OnUIEvent("SelectPaneOption", custom->GetUI().GetChild("MapSelect"));
    CUIGroup* pane = custom->GetUI().GetChild("MapPane")->ToCUIGroup();
    ASSERT_NE(nullptr, pane);
    custom->OnUIEvent("SetMapType", pane->GetChild("MapType4"));
    Steps(60);
    Draw(*custom);
    m_gl.SaveScreenshotIfAsked("KRELVANE_CUSTOM_MAP_SCREENSHOT");
    // Two rows of tabs (window y 504 and 460, 36 high): only the fifth, second in
    // the lower row, is lit; the other four are drawn dark.
    const auto lit = [this](int left, int bottom)
    { return CountColour(left + 4, bottom + 4, left + 146, bottom + 32, 0x3f, 0xd6, 0xe8, 12); };
    EXPECT_GT(lit(494, 460), 3000);
    for (const auto& tab : {std::make_pair(336, 504), std::make_pair(494, 504), std::make_pair(652, 504),
                            std::make_pair(336, 460)})
    {
        EXPECT_EQ(0, lit(tab.first, tab.second)) << tab.first << "," << tab.second;
        EXPECT_GT(CountColour(tab.first + 4, tab.second + 4, tab.first + 146, tab.second + 32, 0x10, 0x18, 0x20, 12),
                  2000)
            << "a dark tab at " << tab.first << "," << tab.second;
    }
}

TEST_F(SettingsScreensLookTest, TheDebugLevelListShowsTheShippedYard)
{
    auto* levels = m_host.Push(GS_DEBUG_LEVELS, std::make_unique<CDebugLevelGameState>(&m_host, CParamMap()));
    Steps(2);
    Draw(*levels);
    m_gl.SaveScreenshotIfAsked("KRELVANE_DEBUG_LEVELS_SCREENSHOT");
    // The list's one line, its light text on the panel (page x 286 to 726, y 196 to 240).
    EXPECT_GT(CountColour(286, 528, 726, 572, 0xc8, 0xd2, 0xdc, 40), 100);
    EXPECT_GT(CountColour(270, 120, 754, 620, 0x14, 0x1a, 0x22, 6), 100000) << "the panel";
}
