#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIButtonStrip.h"
#include "ui/UIParent.h"

#include "support/AliasScope.h"

#include "UIGameScreenDraw.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A corner of the HUD on a 640 x 400 window, drawn from the game's own
// templates: the armoury menu at the bottom left, a strip of purchase
// buttons at the top right and a lone command button beside the menu.
constexpr const char* kScreen = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg width="640" height="400" xmlns="http://www.w3.org/2000/svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Hud" inkscape:groupmode="layer">
    <rect inkscape:label="armouryMenu" x="10" y="110" width="440" height="280"><desc>CUIBuildMenu</desc></rect>
    <rect inkscape:label="strip" x="420" y="20" width="200" height="80"><desc>CUIButtonStrip</desc></rect>
    <rect inkscape:label="ChopperButton" x="580" y="152" width="48" height="48"><desc>class=CUIBuildButton style=Command</desc></rect>
  </g>
</svg>
)svg";

class BuildWidgetsDraw : public uitest::CGameScreenDrawTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenScreen(640, 400, {{true, 12}, {true, 14}, {false, 12}}));
    }
};

TEST_F(BuildWidgetsDraw, MenuStripAndButtonDrawEachStateInItsTemplateColours)
{
    m_dir.Write("build_hud.svg", kScreen);
    CAliasScope alias("UIHUD", m_dir.Path());
    m_root.LoadSVGUnscaled("UIHUD:build_hud.svg");
    CUIBuildMenu* menu = m_root.GetChild("armouryMenu")->ToCUIBuildMenu();
    CUIButtonStrip* strip = m_root.GetChild("strip")->ToCUIButtonStrip();
    CUIBuildButton* chopper = m_root.GetChild("ChopperButton")->ToCUIBuildButton();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, strip);
    ASSERT_NE(nullptr, chopper);

    menu->AddButton("Place:Turret", "TURRET (8 BP)", "Square", "8", true, "Shoots what comes near.");
    menu->AddButton("Place:Mines", "MINEFIELD (5 BP)", "Square", "5", false, "Not researched yet.");
    menu->AddButton("Place:Mortar", "MORTAR (12 BP)", "Square", "12", true, "Shells from afar.");
    menu->SetDefaultInfo("ARMOURY MENU", "Wide", "Choose a building, then click where it should stand.");
    menu->SetButtonSelected("Place:Mortar", true, false);
    for (const char* name : {"Buy:Ammo", "Buy:Medkit", "Buy:Grenade"})
    {
        strip->AddButton(name, "Square");
    }
    strip->SelectButton("Buy:Medkit", true);
    chopper->SetIcon("Square");
    chopper->SetText("");
    chopper->SetAlternate(true);

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // KRELVANE_UI_BUILD_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_BUILD_SCREENSHOT");

    // The menu stands at (10, 10); its first row of buttons 64 x 80 at
    // y 198..278 from x 54, 72 apart, each icon's centre 48 above the foot.
    const auto normal = m_gl.ReadPixel(86, 246);
    EXPECT_GT(normal.b, 200) << "normal: pale blue-white";
    EXPECT_GT(normal.r, 180);
    const auto disabled = m_gl.ReadPixel(158, 246);
    EXPECT_LT(disabled.r, 110) << "disabled: dim grey";
    EXPECT_GT(disabled.b, disabled.r);
    const auto selected = m_gl.ReadPixel(230, 246);
    EXPECT_GT(selected.r, 220) << "selected: gold";
    EXPECT_LT(selected.b, 160);
    EXPECT_LT(m_gl.ReadPixel(302, 246).r, 40) << "an unused button stays hidden";
    EXPECT_GT(m_gl.CountLit(70, 200, 104, 214, 0, 120), 6) << "the price under the first icon";
    // The panel below the buttons: the default icon and header.
    EXPECT_GT(m_gl.ReadPixel(52, 68).g, 230) << "the default info's icon";
    EXPECT_GT(m_gl.CountLit(84, 76, 250, 95, 0, 150), 30) << "the header text";

    // The strip is anchored at (520, 300): its buttons at x 408, 488 and 568.
    EXPECT_GT(m_gl.ReadPixel(440, 348).b, 200);
    EXPECT_LT(m_gl.ReadPixel(520, 348).b, 160) << "the selected purchase";
    EXPECT_GT(m_gl.ReadPixel(600, 348).b, 200);
    EXPECT_LT(m_gl.ReadPixel(480, 348).r, 40) << "between two buttons";

    // The chopper button in its alternative look: warm sand.
    const auto chopperIcon = m_gl.ReadPixel(604, 224);
    EXPECT_GT(chopperIcon.r, 220);
    EXPECT_LT(chopperIcon.b, 200);
}
} // namespace
