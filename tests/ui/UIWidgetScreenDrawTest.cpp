#include "ui/UIBarDisplay.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIDiskDisplay.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIParent.h"
#include "ui/UIPolygon.h"
#include "ui/UIScrollBar.h"

#include "engine/ColourManager.h"

#include "support/AliasScope.h"

#include "UIGameScreenDraw.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// A HUD-like screen of 480 x 320 built from the game's own widget templates
// and every value widget: a health bar, a row of pips, a cool-down disk, a
// scroll bar, a highlight outline, a list line and a menu button.
constexpr const char* kScreen = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg width="480" height="320" xmlns="http://www.w3.org/2000/svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Back" inkscape:groupmode="layer">
    <rect inkscape:label="panel" style="fill:#0a0d12" x="0" y="0" width="480" height="320" />
    <g inkscape:label="menu"><desc>CUIInplaceButton tpos(shown)={20,10} tpos=shown</desc></g>
  </g>
  <g inkscape:label="Values" inkscape:groupmode="layer" transform="translate(20,20)">
    <rect inkscape:label="health" x="0" y="0" width="200" height="16"><desc>CUIBarDisplay BarSolid=TestGreen BarBack=TestDark BarTransition=TestRed</desc></rect>
    <rect inkscape:label="pips" x="0" y="30" width="200" height="16" qz-spritename="Square"><desc>CUICounterDisplay pctOffset=1.25 fillwidth=true BarSolid=TestGreen BarBack=TestDark BarTransition=TestRed</desc></rect>
    <rect inkscape:label="cooldown" x="0" y="60" width="64" height="64" qz-spritename="Square"><desc>diskdisplay</desc></rect>
    <path inkscape:label="outline" style="fill:#5ec8f0;fill-opacity:0.8" d="m 100,60 40,0 20,30 -20,30 -40,0 -20,-30 z" />
    <rect inkscape:label="scroll" x="420" y="0" width="16" height="200"><desc>CUIScrollBar</desc></rect>
    <rect inkscape:label="line" x="0" y="150" width="320" height="32"><desc>CUIListItem text=Squad</desc></rect>
  </g>
</svg>
)svg";

class WidgetScreenDraw : public uitest::CGameScreenDrawTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenScreen(480, 320, {{true, 12}, {true, 14}, {true, 16}}));
        TiXmlDocument colours;
        colours.Parse(
            "<colours><colour id='TestGreen' color='#33cc4d'/><colour id='TestDark' color='#1a2633'/>"
            "<colour id='TestRed' color='#e6331a'/></colours>");
        CColourManager::GetInstance().Initialize(colours.RootElement());
    }
};

TEST_F(WidgetScreenDraw, AScreenOfValueWidgetsAndTemplatesDrawsAsDrawn)
{
    m_dir.Write("hud.svg", kScreen);
    CAliasScope alias("UIHUD", m_dir.Path());
    m_root.LoadSVGUnscaled("UIHUD:hud.svg");

    CUIBarDisplay* health = m_root.GetChild("health")->ToCUIBarDisplay();
    CUICounterDisplay* pips = m_root.GetChild("pips")->ToCUICounterDisplay();
    CUIScrollBar* scroll = m_root.GetChild("scroll")->ToCUIScrollBar();
    CUIListItem* line = m_root.GetChild("line")->ToCUIListItem();
    CUIInplaceButton* menu = m_root.GetChild("menu")->ToCUIInplaceButton();
    ASSERT_NE(nullptr, health);
    ASSERT_NE(nullptr, pips);
    ASSERT_NE(nullptr, scroll);
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, m_root.GetChild("outline")->ToCUIPolygon());
    EXPECT_EQ(10, pips->GetCount()) << "(200 - 16) / 20 + 1";
    health->SetValue(0.75f);
    health->SetTransition(0.2f);
    pips->SetFilled(7);
    pips->SetSolid(5);
    pips->SetPartial(0.5f);
    m_root.GetChild("cooldown")->ApplyCommand(0, 300.0f, "");
    scroll->SetPosition(0.25f);
    line->SetSelected(true);
    menu->SetText("Deploy");

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // KRELVANE_UI_WIDGET_SCREENSHOT names a PPM file to look at.
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_WIDGET_SCREENSHOT");

    // The bar: drawn at x 20..220, y 284..300 (16 high under the top 20).
    EXPECT_GT(m_gl.ReadPixel(60, 292).g, 150) << "the solid part";
    EXPECT_GT(m_gl.ReadPixel(150, 292).r, 150) << "the transition band, 120..150 of 200";
    EXPECT_LT(m_gl.ReadPixel(200, 292).g, 60) << "the back";
    // The first pip solid, the sixth in transition, the ninth dim.
    EXPECT_GT(m_gl.ReadPixel(28, 262).g, 150);
    EXPECT_GT(m_gl.ReadPixel(128, 262).r, 150);
    EXPECT_LT(m_gl.ReadPixel(188, 262).g, 60);
    // The disk lost its top-right quarter and a little more.
    EXPECT_GT(m_gl.ReadPixel(36, 200).r, 200);
    EXPECT_LT(m_gl.ReadPixel(68, 230).r, 20);
    // The outline hexagon, filled in its swatch blue.
    EXPECT_GT(m_gl.ReadPixel(140, 210).b, 150);
    // The selected list line: the template's selected background.
    EXPECT_GT(m_gl.ReadPixel(300, 140).b, 150);
    // The scroll bar's thumb a quarter down the track (y 300 .. 100).
    EXPECT_GT(m_gl.ReadPixel(448, 250).r, 200);
    // The menu button at its named position, its 240 x 40 template from the
    // window's bottom: background at x 20..260, y 10..50.
    EXPECT_GT(m_gl.ReadPixel(200, 30).b, m_gl.ReadPixel(200, 30).r);
    EXPECT_GT(m_gl.CountLit(30, 15, 120, 45, 0, 150), 20) << "the caption";
}
} // namespace
