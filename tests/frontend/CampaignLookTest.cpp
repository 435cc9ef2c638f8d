// The campaign map as the player sees it: the shipped screen, map picture,
// marker drawings and portraits, over a campaign where two lessons are won,
// one is open and the rest wait. Set KRELVANE_CAMPAIGN_SCREENSHOT to a file
// to look at it.
#include "frontend/CampaignGameState.h"

#include "online/Profile.h"
#include "render/TextureManager.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIMissionMarker.h"

#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include "FrontEndTestSupport.h"

#include "render/GL.h"

#include <gtest/gtest.h>

#include <vector>
#include <tinyxml.h>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The shipped lesson names, on random maps so that no level file is needed.
const char* kCampaign = R"(<Campaign>
  <Lesson><name>tutorial_basics</name><title>Boot Camp</title><type>intro</type><lessonpath>x.lua</lessonpath>
    <reward>Currency:250</reward><reward>UnlockResearch:rifle_scopes</reward></Lesson>
  <Lesson><name>tutorial_combat</name><title>First Contact</title><type>intro</type><prereq>tutorial_basics</prereq>
    <lessonpath>x.lua</lessonpath><reward>Currency:300</reward></Lesson>
  <Lesson><name>tutorial_weapons</name><title>Armoury</title><subtitle>Training 3</subtitle><type>core</type>
    <prereq>tutorial_combat</prereq><lessonpath>x.lua</lessonpath><reward>Currency:350</reward>
    <Briefing>Pick the right gun for the job.</Briefing><BriefingPortrait>Sergeant</BriefingPortrait></Lesson>
  <Lesson><name>mission1</name><prereq>tutorial_weapons</prereq><lessonpath>x.lua</lessonpath></Lesson>
  <Research><id>rifle_scopes</id><title>Rifle Scopes</title><icon>Research_rifle_scopes</icon>
    <desc>Marines hit from further away.</desc><price>150</price></Research>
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
    // The map clears to opaque white; its alpha test would pass above 0.1.
    GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), std::vector<GLfloat>(4, 1.0f));
    GLint alphaFunc = 0;
    GLfloat alphaRef = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    EXPECT_EQ(alphaFunc, GL_GREATER);
    EXPECT_NEAR(alphaRef, 0.1f, 1e-3f);
    // The archive option is lit and takes no clicks, whatever was won.
    CUIInplaceButton* archive = screen->GetUI().GetChild("ArchiveOption")->ToCUIInplaceButton();
    ASSERT_NE(nullptr, archive);
    EXPECT_TRUE(archive->IsSelected());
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

    // Only one lesson is open and it is a core one: its dialog opens by itself,
    // with the sergeant's face: his skin tones fill much of the portrait's frame.
    EXPECT_TRUE(screen->GetUI().GetChild("MissionDialog")->IsVisible());
    EXPECT_GT(CountColour(444, kHeight - 416, 684, kHeight - 116, 0xa8, 0x86, 0x6c, 30), 800);

    // The map under the dialog, once it is closed.
    screen->OnUIEvent("CloseMissionDialog", nullptr);
    m_gl.ResetState(1.0f, 0.0f, 1.0f, 1.0f);
    screen->Draw(CGameStateStack::kStepMs);
    const struct
    {
        const char* what;
        int x, y;    // the tile's centre in the drawing
        int r, g, b; // the disc's colour
    } cases[] = {
        {"won lesson", 80, 515, 0x2a, 0x35, 0x40},
        {"won lesson", 230, 565, 0x2a, 0x35, 0x40},
        {"open lesson", 380, 515, 0x1b, 0x7f, 0x8c},
        {"locked lesson", 500, 450, 0x2a, 0x30, 0x38},
    };
    for (const auto& c : cases)
    {
        const CGLTestContext::Pixel p = Disc(c.x, c.y);
        EXPECT_NEAR(c.r, p.r, 4) << c.what << " at " << c.x;
        EXPECT_NEAR(c.g, p.g, 4) << c.what << " at " << c.x;
        EXPECT_NEAR(c.b, p.b, 4) << c.what << " at " << c.x;
    }
    // The open lesson's header, right of its disc, in its light text colour.
    EXPECT_GT(CountColour(400, kHeight - 520, 520, kHeight - 490, 0xe8, 0xf4, 0xf8, 30), 20);
    // The map picture lies under it all: the land of the front above the
    // landing zone, where the old flat backdrop showed.
    EXPECT_GT(CountColour(100, kHeight - 440, 200, kHeight - 390, 0x17, 0x22, 0x1b, 6), 3500);
}

TEST_F(CampaignLookTest, TheArchiveListsTheWonLessonsAndTheShopShowsItsIcons)
{
    auto* screen =
        m_host.Push(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(&m_host, CParamMap(), m_profile,
                                                                      "CAMPAIGNTEST:campaign.xml"));
    screen->Enter(ENTER_NEW);
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += CGameStateStack::kStepMs)
        m_host.Step();
    screen->OnUIEvent("ToggleArchive", nullptr);
    m_gl.ResetState(1.0f, 0.0f, 1.0f, 1.0f);
    screen->Draw(CGameStateStack::kStepMs);
    m_gl.SaveScreenshotIfAsked("KRELVANE_CAMPAIGN_ARCHIVE_SCREENSHOT");
    // Two rows of light text at the top of the list, one per won lesson, and
    // nothing below them.
    const int rowTop = kHeight - 210;
    const int rowHeight = 32;
    for (int row = 0; row < 3; ++row)
    {
        const int text = CountColour(190, rowTop - (row + 1) * rowHeight, 500, rowTop - row * rowHeight, 0xc8,
                                     0xd2, 0xdc, 30);
        if (row < 2)
            EXPECT_GT(text, 40) << "row " << row;
        else
            EXPECT_LT(text, 5) << "row " << row;
    }

    screen->OnUIEvent("CloseArchiveDialog", nullptr);
    screen->OnUIEvent("ToggleStore", nullptr);
    for (int t = 0; t < CCampaignGameState::kShopSlideMs + 100; t += CGameStateStack::kStepMs)
        m_host.Step();
    m_gl.ResetState(1.0f, 0.0f, 1.0f, 1.0f);
    screen->Draw(CGameStateStack::kStepMs);
    m_gl.SaveScreenshotIfAsked("KRELVANE_CAMPAIGN_SHOP_SCREENSHOT");
    // The item the shop offers first is chosen: its scope icon in the chosen
    // button's yellow, at the dialog's top left.
    EXPECT_GT(CountColour(236, kHeight - 336, 294, kHeight - 272, 0xff, 0xe6, 0x80, 40), 150);
}

// Every picture the shipped campaign names is in the game's atlases: a name
// without a sprite draws nothing, silently.
TEST_F(CampaignLookTest, EverySpriteTheShippedCampaignNamesIsDrawn)
{
    TiXmlDocument campaign;
    ASSERT_TRUE(campaign.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/levels/campaign.xml"));
    const struct
    {
        const char* record;
        const char* child;
        const char* prefix;
    } names[] = {
        {"Research", "icon", ""},
        {"Lesson", "BriefingPortrait", "Portrait_"},
        {"Lesson", "JournalPortrait", "Portrait_"},
        {"Lesson", "type", "Marker_"},
    };
    int checked = 0;
    for (const auto& name : names)
        for (const TiXmlElement* record = campaign.RootElement()->FirstChildElement(name.record); record;
             record = record->NextSiblingElement(name.record))
        {
            const TiXmlElement* child = record->FirstChildElement(name.child);
            if (child == nullptr || child->GetText() == nullptr)
                continue;
            const std::string sprite = std::string(name.prefix) + child->GetText();
            EXPECT_TRUE(CTextureManager::GetInstance().HasSprite(sprite)) << sprite;
            ++checked;
        }
    EXPECT_GT(checked, 0) << "the campaign names no picture at all";
    // The people of the story speak in levels too.
    for (const char* who : {"Sergeant", "Commander", "Tech", "Scout"})
        EXPECT_TRUE(CTextureManager::GetInstance().HasSprite(std::string("Portrait_") + who)) << who;
}
