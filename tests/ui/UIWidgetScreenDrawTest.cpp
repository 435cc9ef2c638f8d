#include "ui/UIBarDisplay.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIDiskDisplay.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIParent.h"
#include "ui/UIPolygon.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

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

namespace
{
// A page of 480 x 320 with a centred dialog holding a menu button whose
// caption is its own text, drawn where the menu template's text lies from its
// bottom-left corner (x 14, 14 above the foot), here at the page's; and a
// button that names its caption in an attribute no loader reads.
constexpr const char* kCaptionScreen = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg width="480" height="320" xmlns="http://www.w3.org/2000/svg"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Dialogs" inkscape:groupmode="layer">
    <g inkscape:label="dialog"><desc>CUIGroup anchorX=center anchorY=center</desc>
      <g inkscape:label="ok"><desc>CUIInplaceButton style=Menu tpos(normal)={120,100} tpos=normal tposAnchorX=center tposAnchorY=center</desc>
        <text inkscape:label="Text" x="14" y="306" style="font-family:Orbitron;font-style:normal;font-variant:normal;font-weight:bold;font-size:16px;fill:#c8d2dc"><desc>style=Uppercase ignoreinput=true anchorX=left anchorY=bottom</desc><tspan x="14" y="306">ok then</tspan></text></g>
    </g>
    <g inkscape:label="legacy" qz-text="IGNORED"><desc>CUIInplaceButton style=Menu tpos(normal)={0,0} tpos=normal</desc></g>
  </g>
</svg>
)svg";
} // namespace

// The button's own text takes the template's place as its "Text" part: the
// button colours it by its state and SetText reaches it. It moves with the
// button, whatever the window's size.
TEST_F(WidgetScreenDraw, AMenuButtonsOwnTextIsItsCaption)
{
    m_dir.Write("captions.svg", kCaptionScreen);
    CAliasScope alias("UIHUD", m_dir.Path());
    // A window 160 wider and higher than the page: the dialog's button goes
    // to (120, 100) + (80, 80).
    m_root.LoadSVG("UIHUD:captions.svg", 640.0f, 480.0f);
    CUIGroup* dialog = m_root.GetChild("dialog")->ToCUIGroup();
    ASSERT_NE(nullptr, dialog);
    CUIInplaceButton* ok = dialog->GetChild("ok")->ToCUIInplaceButton();
    CUIInplaceButton* legacy = m_root.GetChild("legacy")->ToCUIInplaceButton();
    ASSERT_NE(nullptr, ok);
    ASSERT_NE(nullptr, legacy);
    CUITextRect* caption = ok->GetChild("Text")->ToCUITextRect();
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ("OK THEN", caption->GetText());
    ASSERT_NE(nullptr, legacy->GetChild("Text")->ToCUITextRect());
    EXPECT_EQ("", legacy->GetChild("Text")->ToCUITextRect()->GetText()) << "no label from an attribute";

    const CColour normal = caption->GetColour();
    ok->SetHighlighted(true);
    EXPECT_NE(normal.r, caption->GetColour().r) << "coloured by the button's state";
    ok->SetHighlighted(false);
    ok->SetText("Go");
    EXPECT_EQ("GO", caption->GetText());

    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_CAPTION_SCREENSHOT");
    // The button's background: x 200..440, y 180..220; its caption from x 214.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 0, 150));
    EXPECT_GE(minX, 214);
    EXPECT_LE(maxX, 260);
    EXPECT_GE(minY, 182);
    EXPECT_LE(maxY, 218);
}
