#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// The first hint of a lesson as the player meets it: the Sergeant's text in
// the reader with his portrait, and the wobbling frame and guide arrow on
// the HUD button the lesson is about. Drawn with the game's art and fonts a
// moment after the lesson starts. Set KRELVANE_LESSON_LOOK_DIR to a folder
// to get each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
// Long enough for the script's first hints and the reader's slide-in.
constexpr int kSettleMs = 2500;
struct Rgb
{
    int r, g, b;
};
// The hint frame's and arrow's colour ("UIHilight", "UIHilight_Arrow").
constexpr Rgb kHint = {0xff, 0xe9, 0x4a};
// The reader's frame, and the olive of the Sergeant's fatigues in his
// portrait (our own art).
constexpr Rgb kReaderFrame = {63, 214, 232};
constexpr Rgb kFatigues = {74, 90, 68};
// The reader's place in the HUD's drawing, and the portrait's at its left,
// converted to the window's y up.
constexpr int kReaderX0 = 330, kReaderX1 = 950;
constexpr int kPortraitX1 = 452;
constexpr int kReaderY0 = kHeight - 560, kReaderY1 = kHeight - 416;

class LessonHintLookTest : public CGameLookTest
{
protected:
    LessonHintLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        CGameLookTest::SetUp();
        UseGameFonts();
    }
    void TearDown() override
    {
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // Starts the lesson as the campaign screen does and draws it once its
    // first hints are up; false when it does not start.
    bool StartAndDraw(const std::string& lesson)
    {
        m_host = std::make_unique<CStackHost>();
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/" + lesson + ".lua");
        params.SetParam("MissionName", lesson);
        params.SetParam("LockAllUnsetUpgrades", "Yes");
        params.SetParam("LevelSeed", "20261215");
        CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        CGameWorld* world = GameWorldOf(state);
        if (!world || state->HasFailed())
            return false;
        state->Enter(0);
        // The pointer rests mid-screen, where it scrolls nothing.
        state->OnMouseMove(kWidth / 2, kHeight / 2);
        CScriptedPlayer player(*state, *world, kStep);
        player.Step(kSettleMs / kStep);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*world, kStep);
        if (const char* dir = std::getenv("KRELVANE_LESSON_LOOK_DIR"))
        {
            const std::string file = std::string(dir) + "/" + lesson + "_hint.ppm";
            setenv("KRELVANE_LESSON_LOOK_FILE", file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked("KRELVANE_LESSON_LOOK_FILE");
        }
        return true;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
};
} // namespace

TEST_F(LessonHintLookTest, EachLessonOpensWithTheSergeantAndItsFirstHint)
{
    struct Case
    {
        const char* lesson;
        // Whether the first hint frames a HUD button (the structures lesson
        // first points at a place on the map).
        bool hudHint;
    };
    const Case cases[] = {
        {"tutorial_grenades", true},
        {"tutorial_structures", false},
        {"tutorial_research", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lesson);
        ASSERT_TRUE(StartAndDraw(c.lesson));
        EXPECT_GT(CountColour(kReaderX0, kReaderY0, kReaderX1, kReaderY1, kReaderFrame.r, kReaderFrame.g,
                              kReaderFrame.b, 20),
                  600)
            << "no text reader";
        EXPECT_GT(CountColour(kReaderX0, kReaderY0, kPortraitX1, kReaderY1, kFatigues.r, kFatigues.g,
                              kFatigues.b, 12),
                  600)
            << "no Sergeant in the reader";
        const int hint = CountColour(0, 0, kWidth, kHeight, kHint.r, kHint.g, kHint.b, 30);
        if (c.hudHint)
        {
            EXPECT_GT(hint, 200) << "no hint frame or arrow drawn";
        }
        m_host.reset();
    }
}
