#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "render/GL.h"
#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/ReadBackFile.h"
#include "support/TempDir.h"
#include "ui/HudText.h"
#include "ui/UIAnnouncement.h"
#include "ui/UINoticeList.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIOffsetComposite.h"
#include "ui/UIParent.h"
#include "ui/UITextReader.h"
#include "ui/UITextRect.h"
#include "world/MissionFakes.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A lesson's HUD, with texts a downloaded level's script hands it: a text
// longer than the HUD shows is refused wherever the HUD takes one, with a log
// line each, and a notice never hangs down over the panels below the notice
// list, however long or however many lines. Set KRELVANE_SIZES_DIR to a
// folder to get the pictures as notice_<case>.ppm.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrameMs = 16;
// Past the lesson's first words, the page's flash and the tabs' slide.
constexpr int kSettleFrames = 60;
// A pixel whose colour channels move by more than this in sum changed.
constexpr int kPixelChange = 30;
const char* const kRefusal = "longer than the HUD shows";

class HudTextBoundsTest : public CGameLookTest
{
protected:
    HudTextBoundsTest() : CGameLookTest(kWidth, kHeight) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", "DATA:levels/tutorials/tutorial_basics.lua");
        params.SetParam("MissionName", "tutorials/tutorial_basics.lua");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, m_level, m_world));
        // The pointer rests mid-screen: at an edge it would scroll the view.
        m_level->OnMouseMove(kWidth / 2, kHeight / 2);
        for (int i = 0; i < kSettleFrames; ++i)
            Frame();
    }
    void TearDown() override
    {
        m_level = nullptr;
        m_host.reset();
        CGameLookTest::TearDown();
    }

    void Frame()
    {
        m_level->Update(kFrameMs);
        Draw();
    }
    void Draw()
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_level->Draw(kFrameMs);
    }
    // Runs a chunk in the level's own script state, as its script would.
    bool Script(const std::string& chunk)
    {
        return m_world->GetLevelScriptManager().LoadBuffer(chunk.c_str());
    }
    CUIParent& Hud() { return *m_world->GetHudLink().GetRoot(); }
    // A HUD widget's box in window pixels.
    rectf Bounds(const char* name)
    {
        CUIElement* element = Hud().GetChild(name);
        EXPECT_FALSE(Hud().IsPlaceholder(element)) << name << " is missing";
        rectf r = element->GetBounds();
        if (const auto* composite = dynamic_cast<const CUIOffsetComposite*>(element))
        {
            const rectf parts = static_cast<const CUIParent&>(*composite).GetBounds();
            const vect2f at = composite->GetPosition();
            r = rectf(parts.minX + at.x, parts.maxX + at.x, parts.minY + at.y, parts.maxY + at.y);
        }
        const float s = Hud().GetScale();
        const vect2f o = Hud().GetOffset();
        return rectf(r.minX * s + o.x, r.maxX * s + o.x, r.minY * s + o.y, r.maxY * s + o.y);
    }
    std::vector<CGLTestContext::Pixel> PixelsIn(const rectf& box)
    {
        std::vector<CGLTestContext::Pixel> pixels;
        for (int y = static_cast<int>(box.minY); y < static_cast<int>(box.maxY); ++y)
            for (int x = static_cast<int>(box.minX); x < static_cast<int>(box.maxX); ++x)
                pixels.push_back(m_gl.ReadPixel(x, y));
        return pixels;
    }
    static int Changed(const std::vector<CGLTestContext::Pixel>& a,
                       const std::vector<CGLTestContext::Pixel>& b)
    {
        int changed = 0;
        for (size_t p = 0; p < a.size() && p < b.size(); ++p)
            if (std::abs(a[p].r - b[p].r) + std::abs(a[p].g - b[p].g) + std::abs(a[p].b - b[p].b) >
                kPixelChange)
                ++changed;
        return changed;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, kWidth, kHeight);
    CGameState* m_level = nullptr;
    CGameWorld* m_world = nullptr;
};
} // namespace

// The notice list stands at the top right; its lines after a notice's first
// hang below the list. A notice of a hundred kilobytes, or of a few bytes on
// forty lines, used to hang down the screen over the construction panel
// (kept inputs): each is refused, and the panel looks as it did.
TEST_F(HudTextBoundsTest, ANoticeNeverHangsOverThePanelsBelowIt)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"hundred_kilobytes", "string.rep('Reactor breach imminent ', 4500)"},
        {"forty_lines", "string.rep('Breach\\n', 40)"},
    };
    CUINoticeList* notices = Hud().GetChild("NoticeList")->ToCUINoticeList();
    ASSERT_NE(notices, nullptr);
    const rectf panel = Bounds("ConstructionPanel");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        const size_t before = notices->GetLineCount();
        ASSERT_TRUE(Script(std::string("GameWorld:AddNotice(") + c.text + ", true)")) << log.Text();
        Frame();
        if (const char* dir = std::getenv("KRELVANE_SIZES_DIR"))
            SaveReadBuffer(std::string(dir) + "/notice_" + c.name + ".ppm", kWidth, kHeight);
        const std::vector<CGLTestContext::Pixel> with = PixelsIn(panel);
        notices->SetVisible(false);
        Draw();
        const std::vector<CGLTestContext::Pixel> without = PixelsIn(panel);
        notices->SetVisible(true);
        EXPECT_EQ(Changed(with, without), 0);
        EXPECT_EQ(notices->GetLineCount(), before);
        EXPECT_EQ(log.Count("Notice list: "), 1) << log.Text().substr(0, 400);
    }
    // A notice of the game's own size still shows.
    const size_t before = notices->GetLineCount();
    ASSERT_TRUE(Script("GameWorld:AddNotice('Aliens have lost\\nAcid Blood', true)"));
    EXPECT_EQ(notices->GetLineCount(), before + 1);
}

// Every place the HUD takes a script's text refuses one longer than it shows
// (a kept input: ten megabytes cost a frame of 23 s and 1.6 GB), with one log
// line, and keeps what it showed.
TEST_F(HudTextBoundsTest, TextsAScriptHandsTheHudAreBoundedInSize)
{
    ASSERT_TRUE(Script("Long = string.rep('x', " + std::to_string(kMaxHudTextBytes + 1) +
                       ")\n"
                       "GameWorld:AddObjective('short', 'Hold the ridge')"));
    CUINoticeList* notices = Hud().GetChild("NoticeList")->ToCUINoticeList();
    CUIAnnouncement* banner = Hud().GetChild("AnnouncementList")->ToCUIAnnouncement();
    CUIObjectivesList* objectives = Hud().GetChild("Objectives")->ToCUIObjectivesList();
    CUITextReader* reader = Hud().GetChild("TutorialTextReader")->ToCUITextReader();
    CUITextRect* paused = Hud().GetChild("PausedIndicator")->ToCUITextRect();
    ASSERT_TRUE(notices && banner && objectives && reader && paused);
    ASSERT_NE(objectives->FindLine("short"), nullptr);
    const size_t noticeLines = notices->GetLineCount();
    const size_t queued = banner->GetQueue().size();
    const int pages = reader->GetPageCount();
    const std::string pausedText = paused->GetText();

    const char* const chunks[] = {
        "GameWorld:AddNotice(Long, false)",
        "GameWorld:MakeAnnouncement(Long)",
        "GameWorld:AddObjective('long', Long)",
        "GameWorld:ChangeObjectiveText('short', Long)",
        "GameWorld:ShowText(Long)",
        "GameWorld:ShowText(Long, 'Sergeant')",
        "GameWorld:SetUIElementText('PausedIndicator', Long)",
        "GameWorld:SetEventIndicator(Long)",
    };
    for (const char* chunk : chunks)
    {
        SCOPED_TRACE(chunk);
        CLogCapture log;
        ASSERT_TRUE(Script(chunk)) << log.Text();
        EXPECT_EQ(log.Count(kRefusal), 1) << log.Text().substr(0, 400);
    }
    {
        // The game's floating texts come the same way.
        CLogCapture log;
        m_world->AddFloatingText(vect2f(50.0f, 50.0f), std::string(kMaxHudTextBytes + 1, 'x'), 0);
        EXPECT_EQ(log.Count(kRefusal), 1) << log.Text().substr(0, 400);
    }
    Frame();
    EXPECT_EQ(notices->GetLineCount(), noticeLines);
    EXPECT_EQ(banner->GetQueue().size(), queued);
    EXPECT_EQ(objectives->FindLine("long"), nullptr);
    EXPECT_EQ(objectives->FindLine("short")->GetText(), "Hold the ridge");
    EXPECT_EQ(reader->GetPageCount(), pages);
    EXPECT_EQ(paused->GetText(), pausedText);
}
