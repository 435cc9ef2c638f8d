#include "ui/UICounterDisplay.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UIMutationTip.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"

#include "render/GL.h"
#include "render/TextMesh.h"
#include "ui/StatTrackerReader.h"
#include "ui/UIObjectiveLine.h"
#include "support/AliasScope.h"
#include "support/fakes/FakeStatTrackerReader.h"
#include "support/GameLookTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The squad, mutation and objective widgets on a 640 x 400 window, drawn from
// the game's own templates, sprites and fonts: three marine tabs along the
// top, the mutation row below them and the objectives box at the bottom left.
constexpr const char* kScreen = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg width="640" height="400" xmlns="http://www.w3.org/2000/svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Hud" inkscape:groupmode="layer">
    <rect inkscape:label="tabNormal" x="10" y="10" width="112" height="52"><desc>CUIMarineTab</desc></rect>
    <rect inkscape:label="tabSelected" x="130" y="10" width="112" height="52"><desc>CUIMarineTab</desc></rect>
    <rect inkscape:label="tabDead" x="250" y="10" width="112" height="52"><desc>CUIMarineTab</desc></rect>
    <rect inkscape:label="MutationList" x="10" y="80" width="260" height="160"><desc>CUIMutationList</desc></rect>
    <rect inkscape:label="Objectives" x="330" y="300" width="260" height="26"><desc>CUIObjectivesList</desc></rect>
  </g>
</svg>
)svg";

class HudWidgetsDraw : public CGameLookTest
{
protected:
    HudWidgetsDraw() : CGameLookTest(640, 400) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
        m_dir.Write("hud.svg", kScreen);
        CAliasScope alias("UIHUD", m_dir.Path());
        m_root.LoadSVGUnscaled("UIHUD:hud.svg");
    }
    void TearDown() override
    {
        m_root.Clear();
        CGameLookTest::TearDown();
    }
    void Draw()
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        m_root.DrawChildren();
    }
    // Pixels of the swatch colour inside the window rectangle, y up.
    int Count(int x0, int y0, int x1, int y1, int rgb)
    {
        return CountColour(x0, y0, x1, y1, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 24);
    }

    CTempDir m_dir;
    CAliasScope m_rootAlias{"ROOT", KRELVANE_GAME_DIR};
    CUIParent m_root{nullptr};
};

TEST_F(HudWidgetsDraw, MarineTabsShowHealthPipsAndTheirStateColours)
{
    CUIMarineTab* normal = m_root.GetChild("tabNormal")->ToCUIMarineTab();
    CUIMarineTab* selected = m_root.GetChild("tabSelected")->ToCUIMarineTab();
    CUIMarineTab* dead = m_root.GetChild("tabDead")->ToCUIMarineTab();
    ASSERT_NE(nullptr, normal);
    ASSERT_NE(nullptr, selected);
    ASSERT_NE(nullptr, dead);
    CUICounterDisplay* bar = normal->GetChild("Bar")->ToCUICounterDisplay();
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(10, bar->GetCount()) << "the bar's width holds ten pips";

    normal->SetInfo("RIFLE", "WeaponRifle");
    normal->SetHealthBar(1.0f, 1.0f);
    selected->SetInfo("SNIPER", "WeaponSniper");
    selected->SetSelected(true);
    selected->SetHealthBar(0.8f, 0.5f);
    dead->SetInfo("FLAME", "WeaponDead");
    dead->SetDead(true);
    dead->SetHealthBar(0.3f, 0.0f);
    Draw();

    // The tabs' bodies, 52 high under the window's top edge (y 338..390).
    EXPECT_GT(Count(12, 340, 120, 388, 0x101820), 1500) << "normal body";
    EXPECT_GT(Count(132, 340, 240, 388, 0x16303a), 1500) << "selected body";
    EXPECT_GT(Count(252, 340, 360, 388, 0x200c0c), 1500) << "dead body";
    // The pips run along y 354..362 from x 40 of each tab.
    EXPECT_GT(Count(50, 352, 120, 364, 0x4ee07a), 150) << "ten solid pips";
    EXPECT_EQ(0, Count(50, 352, 120, 364, 0xe8c040)) << "no transition pip at full health";
    const int solid = Count(170, 352, 240, 364, 0x7cff9e);
    const int transition = Count(170, 352, 240, 364, 0xffd23a);
    EXPECT_GT(solid, 60);
    EXPECT_NEAR(3.0 / 5.0, static_cast<double>(transition) / solid, 0.25) << "3 in transition, 5 solid";
    EXPECT_GT(Count(290, 352, 360, 364, 0xe05030), 40) << "the respawn fills in transition pips";
    // The names in the text colours of their states.
    EXPECT_GT(Count(50, 368, 120, 386, 0xc8d2dc), 20);
    EXPECT_GT(Count(170, 368, 240, 386, 0xffffff), 20);
    EXPECT_GT(Count(290, 368, 360, 386, 0xa06060), 20);
    // KRELVANE_UI_HUD_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_HUD_SCREENSHOT");
}

TEST_F(HudWidgetsDraw, MutationIconsAndTheHoveredTipDraw)
{
    CUIMutationList* list = m_root.GetChild("MutationList")->ToCUIMutationList();
    ASSERT_NE(nullptr, list);
    list->AddMutation("ZU_ARMOR", "WeaponTech", "ARMOUR", "Aliens take less damage.");
    list->AddMutation("ZU_SPEED", "WeaponFlame", "SPEED", "Aliens run faster.");
    Draw();
    // The row hangs from (10, 160): first row of notes at y 284..320.
    EXPECT_GT(Count(12, 286, 44, 318, 0x2a1210), 50) << "the first note's background";
    EXPECT_GT(Count(12, 286, 44, 318, 0xe06a50), 100) << "the first icon";
    EXPECT_GT(Count(54, 286, 86, 318, 0xe06a50), 100) << "the second icon";
    EXPECT_EQ(0, Count(96, 286, 128, 318, 0xe06a50)) << "a free note stays hidden";
    EXPECT_EQ(0, Count(12, 160, 268, 280, 0x1a0c0a)) << "no tip before a hover";

    // Hovering the second icon lights it and shows the tip right under the
    // first row, the row being short.
    m_root.DispatchMouseMove(vect2f(70.0f, 300.0f));
    Draw();
    EXPECT_GT(Count(54, 286, 86, 318, 0xffb090), 100) << "the hovered icon lights";
    EXPECT_GT(Count(12, 206, 268, 276, 0x1a0c0a), 4000) << "the tip box";
    EXPECT_GT(Count(16, 256, 120, 276, 0xffb090), 20) << "the tip's header";
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_HUD_SCREENSHOT");
}

TEST_F(HudWidgetsDraw, ObjectivesBoxGrowsWithItsLines)
{
    CUIObjectivesList* list = m_root.GetChild("Objectives")->ToCUIObjectivesList();
    ASSERT_NE(nullptr, list);
    list->AddObjectiveLine("hold", "Hold the point", false);
    m_root.Update(16);
    Draw();
    const int oneLine = Count(332, 20, 588, 120, 0x101820);
    list->AddObjectiveLine("hives", "Destroy the hives", true);
    list->AddObjectiveLine("rescue", "Find the scout", false);
    m_root.Update(16);
    Draw();
    const int threeLines = Count(332, 20, 588, 120, 0x101820);
    EXPECT_GT(oneLine, 1000);
    EXPECT_GT(threeLines, oneLine + 2 * 1000) << "the box grows down with each line";
    // The open boxes in cyan, the ticked one in green, the texts beside them.
    EXPECT_GT(Count(330, 40, 360, 100, 0x3fd6e8), 40);
    EXPECT_GT(Count(330, 40, 360, 100, 0x4ee07a), 30);
    EXPECT_GT(Count(360, 40, 590, 100, 0xe8f4f8), 60) << "the open objectives' texts";
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_HUD_SCREENSHOT");
}

// The world refreshes every tab and objective line each step, and each sets
// its text again every time, changed or not.
TEST_F(HudWidgetsDraw, TabsAndTrackedObjectiveLinesSetTheirTextsEveryStep)
{
    CFakeStatTrackerReader trackers;
    trackers.trackers["brutes"] = {1.0f, 5.0f};
    CUIMarineTab* tab = m_root.GetChild("tabNormal")->ToCUIMarineTab();
    CUIObjectivesList* list = m_root.GetChild("Objectives")->ToCUIObjectivesList();
    ASSERT_NE(nullptr, tab);
    ASSERT_NE(nullptr, list);
    list->SetStatManager(&trackers);
    list->AddObjectiveLine("kills", "Kill the brutes", false);
    list->SetObjectiveTracker("kills", "brutes", 1.0f);
    tab->SetInfo("RIFLE", "WeaponRifle");
    m_root.Update(16);

    const uint64_t before = CTextMesh::GetLayoutCount();
    for (int i = 0; i < 10; ++i)
    {
        tab->SetInfo("RIFLE", "WeaponRifle");
        m_root.Update(16);
    }
    EXPECT_EQ(before + 20, CTextMesh::GetLayoutCount()) << "the tab's text and the tracked line's";
    trackers.trackers["brutes"].first = 2.0f;
    m_root.Update(16);
    EXPECT_EQ(before + 21, CTextMesh::GetLayoutCount());
    EXPECT_EQ("Kill the brutes (2/5)", list->FindLine("kills")->ComposeText());
}
} // namespace
