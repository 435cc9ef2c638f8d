#include "frontend/DialogueManager.h"

#include "engine/ParamMap.h"
#include "script/LevelScriptManager.h"
#include "ui/UIParent.h"
#include "ui/UITextReader.h"
#include "ui/UITextRect.h"
#include "world/hud/GameHud.h"
#include "world/level/GameWorldMaker.h"

#include "support/AliasScope.h"
#include "support/GameClasses.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The test yard entered as the game enters it, with the game's own HUD,
// reader template, fonts and portraits: what a player sees when a level
// script speaks.
class DialogueLookTest : public CGameLookTest
{
protected:
    DialogueLookTest(int width = kWidth, int height = kHeight)
        : CGameLookTest(width, height), m_host(width, height)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        UseGameClasses();
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());

        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/testyard/testyard.lua");
        params.SetParam("LevelSeed", "7");
        m_level = MakeGameWorld(&m_host, params, nullptr);
        ASSERT_NE(m_level, nullptr);
        ASSERT_FALSE(m_level->HasFailed());
        m_world = GameWorldOf(m_level.get());
        ASSERT_NE(m_world, nullptr);
        m_level->Enter(0);
        ASSERT_TRUE(GameHudOf(*m_world).IsBuilt());
        m_reader = GameHudOf(*m_world).GetRoot().GetChild("TutorialTextReader")->ToCUITextReader();
        ASSERT_NE(nullptr, m_reader);
    }
    void TearDown() override
    {
        m_world = nullptr;
        m_level.reset();
        CGameLookTest::TearDown();
    }
    // Enough frames for the page's flash to end and the yard to settle.
    void DrawFrames()
    {
        for (int i = 0; i < 30; ++i)
            DrawFrame();
    }
    void DrawFrame()
    {
        SetPausedOf(*m_world, true);
        m_level->Update(16);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(16);
    }
    // The window's pixels inside the rectangle (y up), row by row.
    std::vector<CGLTestContext::Pixel> Read(int x0, int y0, int x1, int y1)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
    // Runs a script kept with the tests as a level's own.
    void RunScript(const std::string& name)
    {
        const std::string text = CTempDir::Read(std::string(KRELVANE_TEST_DATA) + "/dialogue/" + name);
        ASSERT_FALSE(text.empty()) << name;
        ASSERT_TRUE(LevelScriptOf(*m_world).LoadBuffer(text.c_str()));
    }
    // How many of the rectangle's pixels differ clearly from an earlier read.
    int CountChanged(int x0, int y0, int x1, int y1, const std::vector<CGLTestContext::Pixel>& before)
    {
        const std::vector<CGLTestContext::Pixel> now = Read(x0, y0, x1, y1);
        int changed = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            if (std::abs(now[i].r - before[i].r) + std::abs(now[i].g - before[i].g) +
                    std::abs(now[i].b - before[i].b) >
                30)
                ++changed;
        return changed;
    }
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    frontendtest::CHost m_host;
    std::unique_ptr<CGameState> m_level;
    CGameWorld* m_world = nullptr; // m_level as the world it is
    CUITextReader* m_reader = nullptr;
};

// The reader stands low, above the prompt line and the bottom panels: the
// portrait at its left (x 334..446 and y 162..302 of the window, y up), the
// page to its right (x 458..950, y 160..304) with the words from y 196 up.
// Set KRELVANE_DIALOGUE_SCREENSHOT to a file to look at it.
TEST_F(DialogueLookTest, AScriptedTextShowsWithTheSpeakersPortrait)
{
    DrawFrames();
    // The page's own blue-black, which the yard's floor never has.
    const auto page = [this] { return CountColour(470, 166, 940, 298, 0x10, 0x18, 0x20, 12); };
    const int pageBefore = page();
    // The portrait's place, 100 x 128 pixels inside its frame.
    const std::vector<CGLTestContext::Pixel> yard = Read(340, 168, 440, 296);
    const auto portraitChange = [&] { return CountChanged(340, 168, 440, 296, yard); };

    ASSERT_TRUE(LevelScriptOf(*m_world).LoadBuffer(
        "GameWorld:ShowText('Hold the ridge until the chopper is back. The hives wake at dusk, so "
        "build the turrets first.', 'Sergeant')"));
    DrawFrames();
    m_gl.SaveScreenshotIfAsked("KRELVANE_DIALOGUE_SCREENSHOT");
    EXPECT_TRUE(m_reader->IsVisible());
    EXPECT_GT(page(), pageBefore + 20000);
    EXPECT_GT(portraitChange(), 100 * 128 * 9 / 10);
    // The words in white on the page.
    EXPECT_GT(CountColour(470, 200, 940, 298, 0xe8, 0xf4, 0xf8, 40), 300);

    // Without a speaker the portrait's place shows the yard again.
    ASSERT_TRUE(LevelScriptOf(*m_world).LoadBuffer("GameWorld:ShowText('Build a turret.')"));
    DrawFrames();
    m_gl.SaveScreenshotIfAsked("KRELVANE_DIALOGUE_PLAIN_SCREENSHOT");
    EXPECT_LT(portraitChange(), 100 * 128 / 50);
    EXPECT_GT(page(), pageBefore + 20000);
}

struct DialogueWindow
{
    int width;
    int height;
};

void PrintTo(const DialogueWindow& window, std::ostream* out)
{
    *out << window.width << " x " << window.height;
}

class DialogueWindowTest : public DialogueLookTest, public ::testing::WithParamInterface<DialogueWindow>
{
protected:
    DialogueWindowTest() : DialogueLookTest(GetParam().width, GetParam().height) {}

    // The page's own blue-black, which the yard's floor never has: the
    // rectangle (x0, y0, x1, y1, y up) it covers in the window.
    std::vector<int> PageBox()
    {
        int x0 = m_gl.Width(), y0 = m_gl.Height(), x1 = -1, y1 = -1;
        for (int y = 0; y < m_gl.Height(); ++y)
            for (int x = 0; x < m_gl.Width(); ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (std::abs(p.r - 0x10) + std::abs(p.g - 0x18) + std::abs(p.b - 0x20) > 12)
                    continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        return {x0, y0, x1, y1};
    }
};

INSTANTIATE_TEST_SUITE_P(Windows, DialogueWindowTest,
                         ::testing::Values(DialogueWindow{1280, 720}, DialogueWindow{1920, 1080}),
                         [](const ::testing::TestParamInfo<DialogueWindow>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A tutorial text longer than the reader's page is still one page: the
// counter reads Page 1/1, the page turns nowhere, and its first lines show in
// white on the page. Set KRELVANE_DIALOGUE_LONG_SCREENSHOT to a file to look
// at it.
TEST_P(DialogueWindowTest, ALongTextIsOnePageOfTheReader)
{
    ASSERT_TRUE(LevelScriptOf(*m_world).LoadBuffer("GameWorld:ShowText('Build a turret.', 'Sergeant')"));
    DrawFrames();
    const std::vector<int> page = PageBox();
    ASSERT_GT(page[2] - page[0], 300) << "no page found";

    RunScript("long-tutorial-text.lua");
    DrawFrames();
    m_gl.SaveScreenshotIfAsked("KRELVANE_DIALOGUE_LONG_SCREENSHOT");
    EXPECT_TRUE(m_reader->IsVisible());
    EXPECT_EQ(1, m_reader->GetPageCount());
    EXPECT_EQ("Page 1/1", m_reader->GetChild("PageCount")->ToCUITextRect()->GetText());
    m_reader->OnUIEvent("NextPage", nullptr);
    EXPECT_EQ(0, m_reader->GetCurrentPage());
    // The words in white on the page.
    EXPECT_GT(CountColour(page[0], page[1], page[2], page[3], 0xe8, 0xf4, 0xf8, 40), 300);
}
} // namespace
