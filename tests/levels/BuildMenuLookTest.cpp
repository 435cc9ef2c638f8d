#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIParent.h"
#include "world/MissionFakes.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The HUD's armoury and training menus as a player opens them in a skirmish:
// every entry shows its own icon, enabled or greyed out. Drawn with the
// game's art and fonts. Set KRELVANE_BUILD_MENU_LOOK_DIR to a folder to get
// each picture there.

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStep = 16;
constexpr int kSettleMs = 2000;
// The icon's square inside an entry of the build button template (64 x 80):
// 4 to 60 across and down; the caption lies below it.
constexpr float kIconLeft = 4.0f / 64.0f, kIconRight = 60.0f / 64.0f;
constexpr float kIconTop = 4.0f / 80.0f, kIconBottom = 60.0f / 80.0f;
// Ink tinted by the button's state is far brighter than the entry's dark
// frame (#101820), even greyed out (#4a5460); the frame stays below this sum.
constexpr int kInkSum = 170;
// Part of the icon's square an icon covers with ink at the least.
constexpr double kLeastInkShare = 0.12;

class BuildMenuLookTest : public CGameLookTest
{
protected:
    BuildMenuLookTest() : CGameLookTest(kWidth, kHeight) {}
    void SetUp() override
    {
        CGameLookTest::SetUp();
        UseGameFonts();
    }
    void TearDown() override
    {
        m_player.reset();
        m_host.reset();
        CGameLookTest::TearDown();
    }

    // A cave skirmish a moment after landing; false when it does not start.
    bool Start()
    {
        m_host = std::make_unique<CStackHost>();
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random4.lua");
        params.SetParam("LevelSeed", "20261215");
        params.SetParam("MissionName", "Skirmish");
        m_state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        m_world = GameWorldOf(m_state);
        if (!m_world || m_state->HasFailed())
            return false;
        m_state->Enter(0);
        m_state->OnMouseMove(kWidth / 2, kHeight / 2);
        m_player = std::make_unique<CScriptedPlayer>(*m_state, *m_world, kStep);
        m_player->Step(kSettleMs / kStep);
        return true;
    }

    CUIBuildMenu* Menu(const std::string& name)
    {
        CUIParent* root = HudLinkOf(*m_world).GetRoot();
        CUIElement* element = root ? root->GetChild(name) : nullptr;
        return element && !root->IsPlaceholder(element) ? element->ToCUIBuildMenu() : nullptr;
    }

    // Opens the menu with its construction button and draws the HUD over
    // the level; the picture goes to the folder when one is named.
    void OpenAndDraw(const std::string& toggle, const std::string& picture)
    {
        ASSERT_TRUE(m_player->ClickMenuButton("constructionMenu", toggle));
        m_player->Step(20);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        DrawWorld(*m_world, kStep);
        if (const char* dir = std::getenv("KRELVANE_BUILD_MENU_LOOK_DIR"))
        {
            const std::string file = std::string(dir) + "/" + picture + ".ppm";
            setenv("KRELVANE_BUILD_MENU_LOOK_FILE", file.c_str(), 1);
            m_gl.SaveScreenshotIfAsked("KRELVANE_BUILD_MENU_LOOK_FILE");
        }
    }

    // The inked pixels of an entry's icon square, and the set of their
    // places, which tells two drawings apart whatever their tint.
    struct Ink
    {
        int count = 0;
        int area = 1;
        std::set<std::pair<int, int>> places;
    };
    Ink IconInk(CUIBuildMenu& menu, const std::string& entry)
    {
        Ink ink;
        rectf bounds;
        EXPECT_TRUE(menu.GetButtonBounds(entry, bounds)) << entry;
        const float w = bounds.maxX - bounds.minX, h = bounds.maxY - bounds.minY;
        // The HUD's places are y up, as the read-back: the icon is the upper
        // part of the entry.
        const int x0 = int(bounds.minX + w * kIconLeft), x1 = int(bounds.minX + w * kIconRight);
        const int y0 = int(bounds.maxY - h * kIconBottom), y1 = int(bounds.maxY - h * kIconTop);
        ink.area = std::max(1, (x1 - x0) * (y1 - y0));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const CGLTestContext::Pixel p = m_gl.ReadPixel(x, y);
                if (p.r + p.g + p.b > kInkSum)
                {
                    ++ink.count;
                    ink.places.insert({x - x0, y - y0});
                }
            }
        return ink;
    }

    void ExpectEveryIcon(const std::string& menuName, const std::vector<std::string>& entries)
    {
        CUIBuildMenu* menu = Menu(menuName);
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(menu->IsVisible());
        std::set<std::set<std::pair<int, int>>> drawings;
        for (const std::string& entry : entries)
        {
            const Ink ink = IconInk(*menu, entry);
            EXPECT_GT(ink.count, ink.area * kLeastInkShare) << entry << " shows no icon";
            drawings.insert(ink.places);
        }
        EXPECT_EQ(entries.size(), drawings.size()) << "no two entries of " << menuName << " share a drawing";
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CStackHost> m_host;
    CGameState* m_state = nullptr;
    CGameWorld* m_world = nullptr;
    std::unique_ptr<CScriptedPlayer> m_player;
};
} // namespace

TEST_F(BuildMenuLookTest, EveryArmouryEntryShowsItsOwnIcon)
{
    ASSERT_TRUE(Start());
    OpenAndDraw("Toggle:Armoury", "armoury_menu");
    ExpectEveryIcon("armouryMenu", {"Place:Turret", "Place:Mines", "Place:TeleBeacon", "Place:SiegeGun",
                                    "Place:ShieldProj", "Place:Mortar", "Place:MediPod"});
}

TEST_F(BuildMenuLookTest, EveryTrainingEntryShowsItsOwnIcon)
{
    ASSERT_TRUE(Start());
    OpenAndDraw("Toggle:Training", "training_menu");
    ExpectEveryIcon("trainingMenu",
                    {"UpgradeWeapon:WT_AUTORIFLE", "UpgradeWeapon:WT_FUSIONRIFLE",
                     "UpgradeWeapon:WT_SNIPERRIFLE", "UpgradeWeapon:WT_FLAMETHROWER",
                     "UpgradeWeapon:WT_MINIGUN", "UpgradeWeapon:WT_SABOTEUR", "UpgradeWeapon:WT_OFFICER"});
}
