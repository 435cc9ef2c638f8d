#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "mission/Lesson.h"
#include "online/Profile.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIParent.h"
#include "world/MissionFakes.h"
#include "world/hud/WorldHudLink.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

// Every operation, launched as the campaign launches it (every upgrade a
// level does not name is locked), hands the squad what the lessons taught:
// B, like the BUILD button, opens the armoury with the turret and the mines
// on offer, and RESEARCH and TRAIN open too. Perimeter and Ridge Line once
// greyed every one of them out with 14 and 16 build points to spend, right
// after the lesson on building, and the operations after them did so to the
// end of the campaign. Drawn with the game's art at two window sizes; set
// KRELVANE_OPERATION_KIT_DIR to a folder to get each picture there.

namespace
{
constexpr int kStep = 16;
// Into the level: the HUD stands and the first words are up.
constexpr int kSettleMs = 1500;
// The icon's square inside an entry of the build button template (64 x 80):
// 4 to 60 across and down, and ink brighter than the entry's frame, as the
// armoury's look test reads them.
constexpr float kIconLeft = 4.0f / 64.0f, kIconRight = 60.0f / 64.0f;
constexpr float kIconTop = 4.0f / 80.0f, kIconBottom = 60.0f / 80.0f;
constexpr int kInkSum = 170;
constexpr double kLeastInkShare = 0.12;

struct Case
{
    const char* lesson; // the campaign's name of the operation
    int width;
    int height;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.lesson << " at " << c.width << " x " << c.height;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.lesson) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class OperationKitTest : public CGameLookTest, public ::testing::WithParamInterface<Case>
{
protected:
    OperationKitTest() : CGameLookTest(GetParam().width, GetParam().height) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        // The keys a new profile starts with, which the plans and B are read through.
        ASSERT_NO_FATAL_FAILURE(UseDefaultKeyBindings());
    }
    void TearDown() override
    {
        m_player.reset();
        m_host.reset();
        CProfile::GetInstance().Clear();
        CGameLookTest::TearDown();
    }

    // The operation as its node on the campaign map launches it, with no
    // research bought.
    void Launch(const std::string& name)
    {
        CCampaignProgressLog log(CProfile::GetInstance());
        CCampaignModel campaign(log);
        ASSERT_TRUE(campaign.LoadCampaign("DATA:levels/campaign.xml"));
        const CLesson* operation = nullptr;
        for (const auto& lesson : campaign.GetLessons())
            if (lesson->GetName() == name)
                operation = lesson.get();
        ASSERT_NE(nullptr, operation) << "the campaign has no " << name;
        const CParamMap params = campaign.MakeLaunchParams(campaign.CreateLessonNode(*operation));
        ASSERT_EQ("Yes", params.GetParam("LockAllUnsetUpgrades"));
        CGameState* state = nullptr;
        ASSERT_NO_FATAL_FAILURE(EnterLevel(*m_host, params, state, m_world));
        state->OnMouseMove(GetParam().width / 2, GetParam().height / 2);
        m_player = std::make_unique<CScriptedPlayer>(*state, *m_world, kStep);
        m_player->Step(kSettleMs / kStep);
    }

    CUIBuildMenu* Menu(const std::string& name)
    {
        CUIParent* root = HudLinkOf(*m_world).GetRoot();
        CUIElement* element = root ? root->GetChild(name) : nullptr;
        return element && !root->IsPlaceholder(element) ? element->ToCUIBuildMenu() : nullptr;
    }

    // Whether the menu shows the entry and lets it be pressed.
    bool Offers(const std::string& menu, const std::string& entry)
    {
        CUIBuildMenu* found = Menu(menu);
        CUIBuildButton* button = found ? found->FindButton(entry) : nullptr;
        return button && !button->IsDisabled();
    }

    // The share of the entry's icon square drawn in ink.
    double IconInk(const std::string& menu, const std::string& entry)
    {
        rectf bounds;
        CUIBuildMenu* found = Menu(menu);
        if (!found || !found->GetButtonBounds(entry, bounds))
            return 0.0;
        const float w = bounds.maxX - bounds.minX, h = bounds.maxY - bounds.minY;
        const int x0 = int(bounds.minX + w * kIconLeft), x1 = int(bounds.minX + w * kIconRight);
        const int y0 = int(bounds.maxY - h * kIconBottom), y1 = int(bounds.maxY - h * kIconTop);
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                ink += p.r + p.g + p.b > kInkSum ? 1 : 0;
            }
        return static_cast<double>(ink) / std::max(1, (x1 - x0) * (y1 - y0));
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host =
        std::make_unique<CStackHost>(std::set<std::string>{}, GetParam().width, GetParam().height);
    CGameWorld* m_world = nullptr;
    std::unique_ptr<CScriptedPlayer> m_player;
};
} // namespace

TEST_P(OperationKitTest, TheBuildKeyOpensTheArmouryWithWhatTheLessonsTaught)
{
    ASSERT_NO_FATAL_FAILURE(Launch(GetParam().lesson));
    for (const char* toggle : {"Toggle:Armoury", "Toggle:Research", "Toggle:Training"})
        EXPECT_TRUE(Offers("constructionMenu", toggle)) << toggle << " is greyed out";

    m_player->PressKey(SDLK_b);
    ASSERT_TRUE(m_player->IsHudShown("armouryMenu")) << "B opened no armoury";
    for (const char* entry : {"Place:Turret", "Place:Mines"})
        EXPECT_TRUE(Offers("armouryMenu", entry)) << entry << " is greyed out";
    m_player->Step(20);

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    DrawWorld(*m_world, kStep);
    if (const char* dir = std::getenv("KRELVANE_OPERATION_KIT_DIR"))
    {
        const std::string file = std::string(dir) + "/" + CaseName({GetParam(), 0}) + ".ppm";
        setenv("KRELVANE_OPERATION_KIT_FILE", file.c_str(), 1);
        m_gl.SaveScreenshotIfAsked("KRELVANE_OPERATION_KIT_FILE");
    }
    EXPECT_GT(IconInk("armouryMenu", "Place:Turret"), kLeastInkShare) << "the turret's entry is not drawn";

    // The BUILD button closes and opens it as the key does.
    ASSERT_TRUE(m_player->ClickMenuButton("constructionMenu", "Toggle:Armoury"));
    EXPECT_FALSE(m_player->IsHudShown("armouryMenu"));
    ASSERT_TRUE(m_player->ClickMenuButton("constructionMenu", "Toggle:Armoury"));
    EXPECT_TRUE(m_player->IsHudShown("armouryMenu"));
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationKitTest,
                         ::testing::Values(Case{"mission0", 1280, 720}, Case{"mission0_1", 1280, 720},
                                           Case{"mission1", 1280, 720}, Case{"mission0", 1920, 1080},
                                           Case{"mission0_1", 1920, 1080}, Case{"mission1", 1920, 1080},
                                           Case{"mission2", 1280, 720}, Case{"mission3", 1280, 720},
                                           Case{"mission4", 1280, 720}, Case{"mission5", 1280, 720},
                                           Case{"mission6", 1280, 720}, Case{"mission7", 1280, 720},
                                           Case{"mission8", 1280, 720}, Case{"mission9", 1280, 720}),
                         CaseName);
