#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// What a recruit sees as each lesson opens: the Sergeant's first words in
// the text reader with his portrait, over the range with the squad in the
// middle of the view. Set KRELVANE_LESSON_LOOK_DIR to a folder to get each
// picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrameMs = 16;
// The lessons speak a tenth of a second in; this is well past it.
constexpr int kFirstWordsFrames = 30;
// Enough frames for the page's flash to end.
constexpr int kSettleFrames = 30;

// The reader's place in a 1280 x 720 window (y up), low over the bottom
// panels: the portrait at its left, the page to its right; the page's own
// blue-black never shows on the range's floor.
constexpr int kPortraitX0 = 340, kPortraitY0 = 168, kPortraitX1 = 440, kPortraitY1 = 296;
constexpr int kPageX0 = 470, kPageY0 = 166, kPageX1 = 940, kPageY1 = 298;
// The share of the portrait's place (per cent) that must change when it
// shows: the range's floor under it is seen closer or farther as each
// lesson opens, and some of it matches the portrait's darker olives.
constexpr int kPortraitShare = 85;

class LessonLookTest : public CGameLookTest, public ::testing::WithParamInterface<const char*>
{
protected:
    LessonLookTest() : CGameLookTest(kWidth, kHeight) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }

    void Launch(const std::string& lesson)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/" + lesson + ".lua");
        params.SetParam("MissionName", "tutorials/" + lesson + ".lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // The pointer rests mid-screen: at a corner it would scroll the view.
        m_level->OnMouseMove(kWidth / 2, kHeight / 2);
    }
    void Frame(bool paused)
    {
        SetPausedOf(*m_world, paused);
        m_level->Update(kFrameMs);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    std::vector<CGLTestContext::Pixel> Read(int x0, int y0, int x1, int y1)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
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
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr; // m_level as the world it is
};

TEST_P(LessonLookTest, OpensWithTheSergeantsFirstWords)
{
    const std::string lesson = GetParam();
    ASSERT_NO_FATAL_FAILURE(Launch(lesson));
    // The range before anyone speaks.
    Frame(true);
    const std::vector<CGLTestContext::Pixel> range = Read(kPortraitX0, kPortraitY0, kPortraitX1, kPortraitY1);
    const auto page = [this]
    { return CountColour(kPageX0, kPageY0, kPageX1, kPageY1, 0x10, 0x18, 0x20, 12); };
    const int pageBefore = page();

    for (int i = 0; i < kFirstWordsFrames; ++i)
        Frame(false);
    for (int i = 0; i < kSettleFrames; ++i)
        Frame(true);
    if (const char* dir = std::getenv("KRELVANE_LESSON_LOOK_DIR"))
    {
        const std::string file = std::string(dir) + "/" + lesson + ".ppm";
        setenv("KRELVANE_LESSON_LOOK_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_LESSON_LOOK_FILE");
    }

    // The page is up, and the portrait covers its place: nearly all of it
    // differs from the range behind, short of the few pixels of his olive
    // fatigues and their shade that match the floor wherever it shows.
    EXPECT_GT(page(), pageBefore + 20000);
    const int portraitArea = (kPortraitX1 - kPortraitX0) * (kPortraitY1 - kPortraitY0);
    EXPECT_GT(CountChanged(kPortraitX0, kPortraitY0, kPortraitX1, kPortraitY1, range),
              portraitArea * kPortraitShare / 100);
    // The words in white on the page.
    EXPECT_GT(CountColour(kPageX0, kPageY0 + 30, kPageX1, kPageY1, 0xe8, 0xf4, 0xf8, 40), 300);
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonLookTest,
                         ::testing::Values("tutorial_basics", "tutorial_combat", "tutorial_weapons"));
} // namespace
