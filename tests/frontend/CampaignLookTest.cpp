// The campaign map as the player sees it: the shipped screen and marker
// drawings, over a campaign where two lessons are won, one is open and the
// rest wait. Set KRELVANE_CAMPAIGN_SCREENSHOT to a file to look at it.
#include "frontend/CampaignGameState.h"

#include "online/Profile.h"
#include "ui/UIGroup.h"
#include "ui/UIMissionMarker.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include "FrontEndTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The shipped lesson names, on random maps so that no level file is needed.
const char* kCampaign = R"(<Campaign>
  <Lesson><name>tutorial_basics</name><title>Boot Camp</title><type>intro</type><lessonpath>x.lua</lessonpath>
    <reward>Currency:250</reward></Lesson>
  <Lesson><name>tutorial_combat</name><title>First Contact</title><type>intro</type><prereq>tutorial_basics</prereq>
    <lessonpath>x.lua</lessonpath><reward>Currency:300</reward></Lesson>
  <Lesson><name>tutorial_structures</name><title>Dig In</title><subtitle>Training 3</subtitle><type>core</type>
    <prereq>tutorial_combat</prereq><lessonpath>x.lua</lessonpath><reward>Currency:350</reward></Lesson>
  <Lesson><name>mission1</name><prereq>tutorial_structures</prereq><lessonpath>x.lua</lessonpath></Lesson>
</Campaign>)";

class CampaignLookTest : public CGameLookTest
{
protected:
    CampaignLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_host.m_width = kWidth;
        m_host.m_height = kHeight;
        m_dir.Write("campaign.xml", kCampaign);
        // Two lessons won: nothing is saved while the map is only looked at.
        m_profile.Parse("<Profile><CampaignActions>"
                        "<action type=\"CompleteOperation\" target=\"#Lesson:tutorial_basics\"/>"
                        "<action type=\"CompleteOperation\" target=\"#Lesson:tutorial_combat\"/>"
                        "</CampaignActions></Profile>");
    }
    void TearDown() override
    {
        m_host.m_stack.DeleteAllStates();
        CGameLookTest::TearDown();
    }
    // An IconBack pixel of the marker on the tile at page (x, y), y down:
    // right of the icon, inside the diamond.
    CGLTestContext::Pixel Disc(int x, int y) { return m_gl.ReadPixel(x + 12, kHeight - y); }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_dir;
    CAliasScope m_campaignAlias{"CAMPAIGNTEST", m_dir.Path()};
    CProfile m_profile;
    frontendtest::CHost m_host;
};
} // namespace

TEST_F(CampaignLookTest, WonOpenAndLockedLessonsEachShowTheirOwnMarker)
{
    auto* screen =
        m_host.Push(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(&m_host, CParamMap(), m_profile,
                                                                      "CAMPAIGNTEST:campaign.xml"));
    screen->Enter(ENTER_NEW);
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += CGameStateStack::kStepMs)
        m_host.Step();
    // Half a pulse in, the open lesson's marker shows its plain colours.
    CUIGroup* markers = screen->GetUI().GetChild("MarkerGroup")->ToCUIGroup();
    ASSERT_NE(nullptr, markers);
    for (CUIElement* child : markers->GetChildren())
        if (CUIMissionMarker* marker = child->ToCUIMissionMarker())
        {
            marker->SetFlashTime(CUIMissionMarker::kFlashPeriodMs / 2);
            marker->UpdateState();
        }
    m_gl.ResetState(1.0f, 0.0f, 1.0f, 1.0f);
    screen->Draw(CGameStateStack::kStepMs);
    m_gl.SaveScreenshotIfAsked("KRELVANE_CAMPAIGN_SCREENSHOT");

    const struct
    {
        const char* what;
        int x, y;    // the tile's centre in the drawing
        int r, g, b; // the disc's colour
    } cases[] = {
        {"won lesson", 120, 640, 0x2a, 0x35, 0x40},
        {"won lesson", 190, 680, 0x2a, 0x35, 0x40},
        {"open lesson", 260, 640, 0x1b, 0x7f, 0x8c},
        {"locked lesson", 470, 540, 0x2a, 0x30, 0x38},
    };
    for (const auto& c : cases)
    {
        const CGLTestContext::Pixel p = Disc(c.x, c.y);
        EXPECT_NEAR(c.r, p.r, 4) << c.what << " at " << c.x;
        EXPECT_NEAR(c.g, p.g, 4) << c.what << " at " << c.x;
        EXPECT_NEAR(c.b, p.b, 4) << c.what << " at " << c.x;
    }
    // The open lesson's header, right of its disc, in its light text colour.
    EXPECT_GT(CountColour(280, kHeight - 650, 400, kHeight - 620, 0xe8, 0xf4, 0xf8, 30), 20);
    // Only one lesson is open and it is a core one: its dialog opens by itself.
    EXPECT_TRUE(screen->GetUI().GetChild("MissionDialog")->IsVisible());
}
