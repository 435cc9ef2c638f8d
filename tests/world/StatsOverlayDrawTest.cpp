#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/PathAliases.h"
#include "engine/Preferences.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"
#include "support/GLTestContext.h"
#include "support/GameAtlases.h"
#include "support/GameShaders.h"
#include "support/HeadlessWorld.h"
#include "world/core/StatNames.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"

#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 400;
constexpr int kHeight = 1000;

// A level drawn whole in a tall window, the statistics over it in white.
class StatsOverlayDrawTest : public CGLTest
{
protected:
    // The window's size; a fixture of other sizes says its own.
    virtual std::pair<int, int> WindowSize() const { return {kWidth, kHeight}; }

    void SetUp() override
    {
        m_width = WindowSize().first;
        m_height = WindowSize().second;
        ASSERT_TRUE(m_gl.Create(m_width, m_height)) << m_gl.Error();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(LoadGameAtlases());
        Preferences::GetInstance().SetCursor(true); // no software cursor in the read-back
        m_world =
            MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                              AllOf({Attach<IStatManager>(&m_stats), Attach<IMutationManager>(&m_tally)}));
        CameraOf(*m_world).SetScreenSize(m_width, m_height);
        CameraOf(*m_world).Set(vect2f(100, 100), 2.0f);
        m_tally.scores = {{ZU_WALK_SPEED, 2.5f}, {ZU_RUST, 0.75f}};
        for (int statistic = 0; statistic < kStatCount; ++statistic)
            m_stats.values[statistic] = statistic * 10.0f;
        DrawingOf(*m_world).SetDebugView(DV_STATS);
    }
    void TearDown() override
    {
        m_world.reset();
        CFontManager::GetInstance().Shutdown();
        CTextureManager::GetInstance().Clear();
        CColourManager::GetInstance().Clear();
        CConstantManager::GetInstance().Clear();
        Preferences::GetInstance().SetCursor(false);
        CGLTest::TearDown();
    }
    void LoadOverlayFont()
    {
        CPathAliases::GetInstance().SetAlias("ROOT", KRELVANE_GAME_DIR);
        CFlatTexGenerator generator;
        m_font = CFontManager::GetInstance().CreateFont("ROOT:Data/fonts/DejaVuSans.ttf", 12.0f,
                                                        "SystemFontSmall", generator, false);
        ASSERT_NE(m_font, nullptr);
    }
    void DrawFrame()
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*m_world, 16);
    }
    static bool IsText(const CGLTestContext::Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    // Bounds of the near-white text within a strip of columns.
    bool TextBounds(int fromX, int toX, int& minY, int& maxY)
    {
        minY = m_height;
        maxY = -1;
        for (int x = fromX; x < toX; ++x)
            for (int y = 0; y < m_height; ++y)
                if (IsText(m_gl.ReadPixel(x, y)))
                {
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        return maxY >= 0;
    }
    // Left and right ends of the near-white text within a band of rows.
    bool TextSpan(int fromY, int toY, int fromX, int& minX, int& maxX)
    {
        minX = m_width;
        maxX = -1;
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < m_width; ++x)
                if (IsText(m_gl.ReadPixel(x, y)))
                {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return maxX >= 0;
    }
    // A line of the overlay as it reads: the name padded, then the value.
    static std::string Line(const std::string& name, double value)
    {
        char text[128];
        std::snprintf(text, sizeof text, "%-25s = %.2f", name.c_str(), value);
        return text;
    }

    int m_width = kWidth;
    int m_height = kHeight;
    HeadlessWorld m_world;
    CFakeStatManager m_stats;
    CFakeMutationManager m_tally;
    CFont* m_font = nullptr;
};
} // namespace

TEST_F(StatsOverlayDrawTest, ListsEveryStatisticThenTheFrameRateAndTheMutationScores)
{
    LoadOverlayFont();
    DrawFrame();
    m_gl.SaveScreenshotIfAsked("KRELVANE_STATS_OVERLAY_SCREENSHOT");
    const int step = m_font->GetLineHeight() + 2;
    const int top = kHeight - 130;

    // First column: 52 lines below the start, AvgFPS the last of them.
    int minY = 0;
    int maxY = 0;
    ASSERT_TRUE(TextBounds(10, 190, minY, maxY));
    EXPECT_LE(maxY, top - step + m_font->GetLineHeight());
    EXPECT_GT(maxY, top - 2 * step);
    EXPECT_LT(minY, top - 51 * step);
    EXPECT_GE(minY, top - 52 * step - m_font->GetLineHeight());

    // Second column: the two scores, from the same start, beginning at
    // x = 200 (over the statistics' values): what the scores add to the
    // picture starts there and spans two lines.
    std::vector<CGLTestContext::Pixel> with;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            with.push_back(m_gl.ReadPixel(x, y));
    m_tally.scores.clear();
    DrawFrame();
    int left = kWidth;
    minY = kHeight;
    maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const CGLTestContext::Pixel a = with[static_cast<size_t>(y * kWidth + x)];
            const CGLTestContext::Pixel b = m_gl.ReadPixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b)
            {
                left = std::min(left, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    // A glyph's edge may shade a pixel left of its pen position.
    EXPECT_GE(left, 197);
    EXPECT_LT(left, 210);
    EXPECT_GT(maxY, top - 2 * step);
    EXPECT_LE(maxY, top);
    EXPECT_GE(minY, top - 3 * step);
}

// A window too low for all the statistics: the list runs on down and off the
// bottom edge in its one column; nothing is drawn beside the scores.
TEST_F(StatsOverlayDrawTest, ALowWindowCutsTheListAtItsBottomEdge)
{
    LoadOverlayFont();
    const int low = 600;
    CameraOf(*m_world).SetScreenSize(kWidth, low);
    m_tally.scores.clear();
    DrawFrame();
    int minY = 0;
    int maxY = 0;
    ASSERT_TRUE(TextBounds(10, 190, minY, maxY));
    // A column kept on screen would end a margin and a line above the edge.
    EXPECT_LT(minY, 8) << "the first column reaches the window's bottom edge";
    EXPECT_FALSE(TextBounds(290, kWidth, minY, maxY)) << "no second column of statistics";
}

TEST_F(StatsOverlayDrawTest, DrawsNothingWithoutItsFontOrOutsideItsView)
{
    DrawFrame(); // no "SystemFontSmall"
    int minY = 0;
    int maxY = 0;
    EXPECT_FALSE(TextBounds(0, kWidth, minY, maxY));

    LoadOverlayFont();
    DrawingOf(*m_world).SetDebugView(DV_NONE);
    DrawFrame();
    EXPECT_FALSE(TextBounds(0, kWidth, minY, maxY));
}

// The mutation scores read by the mutations' names (their ids), the way the
// lines of statistics do. The score lines are the rightmost column, which
// starts at x = 200: each band's right end is where its line ends.
class StatsOverlayScreenTest : public StatsOverlayDrawTest,
                               public ::testing::WithParamInterface<std::pair<int, int>>
{
protected:
    std::pair<int, int> WindowSize() const override { return GetParam(); }
};

TEST_P(StatsOverlayScreenTest, ScoresAreListedByTheMutationsNames)
{
    LoadOverlayFont();
    DrawFrame();
    const std::string name = "KRELVANE_STATS_NAMES_SCREENSHOT_" + std::to_string(m_width);
    m_gl.SaveScreenshotIfAsked(name.c_str());

    const int step = m_font->GetLineHeight() + 2;
    const int top = m_height - 130;
    const int columnX = 200;
    const struct
    {
        const char* id;
        double score;
    } lines[] = {{"ZU_WALK_SPEED", 2.5}, {"ZU_RUST", 0.75}};
    for (int i = 0; i < 2; ++i)
    {
        int left = 0;
        int right = 0;
        ASSERT_TRUE(TextSpan(top - (i + 1) * step, top - i * step, 0, left, right)) << lines[i].id;
        EXPECT_NEAR(right - columnX, m_font->MeasureWidth(Line(lines[i].id, lines[i].score).c_str()), 4)
            << lines[i].id;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatsOverlayScreenTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });
