#include "ui/TooltipBox.h"
#include "ui/UIBitmap.h"
#include "ui/UIButton.h"
#include "ui/UIParent.h"
#include "ui/UIRectButton.h"
#include "ui/UIRectangle.h"
#include "ui/UITextMenu.h"
#include "ui/UITextRect.h"

#include "app/Application.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "render/FlatTexGenerator.h"
#include "render/FontManager.h"
#include "render/TextureManager.h"

#include "UITestSprites.h"
#include "UITestSupport.h"
#include "render/TextTestSupport.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;

class CScreenState : public CGameState
{
public:
    CScreenState() : CGameState(&CApplication::GetInstance(), CParamMap()) {}
};

class UIScreenDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kWidth, kHeight)) << m_gl.Error();
        texttest::LoadTextProgram(m_dir);
        uitest::LoadTestSprites(m_dir);
        CFlatTexGenerator generator;
        CFontManager& fonts = CFontManager::GetInstance();
        ASSERT_NE(nullptr, fonts.CreateFont(std::string("ROOT:") + texttest::SansFile(), 18.0f, "Body",
                                            generator, false));
        ASSERT_NE(nullptr, fonts.CreateFont(std::string("ROOT:") + texttest::BoldFile(), 12.0f,
                                            CUITextMenu::kItemFont, generator, false));
        ASSERT_NE(nullptr, fonts.CreateFont(std::string("ROOT:") + texttest::BoldFile(), 14.0f, "TooltipFont",
                                            generator, false));
    }
    void TearDown() override
    {
        m_root.Clear();
        CTextureManager::GetInstance().Clear();
        texttest::ReleaseTextState();
        m_gl.Destroy();
    }

    CGLTestContext m_gl;
    CTempDir m_dir;
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
};
} // namespace

// Every widget kind on one screen, fed the pointer the way a game state feeds
// it: the pieces land where they should, in their colours and layers.
TEST_F(UIScreenDraw, EveryWidgetKindDrawsOnOneScreen)
{
    auto* panel = new CUIRectangle(&m_root, rectf(10, 230, 150, 310));
    panel->SetColour(CColour(0.05f, 0.1f, 0.3f, 1.0f));
    panel->SetStroke(2.0f, CColour(0.5f, 0.6f, 0.8f, 1.0f));
    m_root.AddChild(panel, "panel");
    auto* title = new CUITextRect(&m_root, rectf(20, 220, 270, 300), "Body", "Squad status");
    title->SetHorizontalAlign(CUITextRect::HALIGN_CENTRE);
    title->SetDropShadow(true);
    title->SetShadowOffset(vect2f(2, -2));
    m_root.AddChild(title, "title");
    auto* name = new CUITextRect(&m_root, rectf(20, 220, 160, 250), "Body", "Sergeant Vale");
    name->SetColour(CColour(0.6f, 1.0f, 0.6f, 1.0f));
    name->SetEditable(true);
    name->SetCaret(8);
    m_root.AddChild(name, "name");
    auto* portrait = new CUIBitmap(&m_root, rectf(250, 330, 200, 300), "Wide");
    portrait->SetColour(CColour(0.8f, 0.3f, 0.3f, 1.0f));
    m_root.AddChild(portrait, "portrait");
    auto* round = new CUIButton(&m_root, vect2f(370, 250), 12.0f, "Square", "");
    round->ApplyCommand(CUIButton::CMD_TOGGLE_ON, 0.0f, "");
    m_root.AddChild(round, "round");
    auto* square = new CUIRectButton(&m_root, rectf(400, 440, 230, 270), "Square", "", "Go");
    m_root.AddChild(square, "square");
    auto* menu = new CUITextMenu(&m_root);
    menu->SetPosition(vect2f(20, 120));
    menu->AddItem("Cheat - Resources", "CheatResources");
    menu->AddItem("Cheat - Tech", "CheatTech");
    menu->AddItem("Export Map", "ExportMap");
    menu->SetLayer(UIL_OVERLAY);
    m_root.AddChild(menu, "menu");

    // Hover the second menu item and the square button.
    m_root.DispatchMouseMove(vect2f(40, 120 - 18));
    square->OnMouseMove(vect2f(420, 250));
    m_root.Update(16);

    CScreenState state;
    CTooltipBox tip(&state);
    tip.Show("Captured points hold the aliens back", 300, 40);

    m_gl.ResetState(0.02f, 0.02f, 0.02f, 1.0f);
    m_root.DrawChildren();
    tip.Draw();
    // KRELVANE_UI_SCREENSHOT names a PPM file to look at (convert it to PNG to view).
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_SCREENSHOT");

    // Panel frame and fill; the portrait; the toggled round button in "Toggle";
    // the hovered square button in yellow.
    EXPECT_NEAR(128, m_gl.ReadPixel(9, 200).r, 2);
    EXPECT_NEAR(77, m_gl.ReadPixel(100, 155).b, 2);
    EXPECT_NEAR(204, m_gl.ReadPixel(290, 210).r, 2);
    EXPECT_NEAR(128, m_gl.ReadPixel(370, 250).g, 2);
    EXPECT_NEAR(230, m_gl.ReadPixel(420, 250).g, 2);
    EXPECT_NEAR(26, m_gl.ReadPixel(420, 250).b, 2);
    // The hovered menu item (its top at y 106) is yellow: red and green ink, no
    // blue; the first item (top at 121) stays white.
    EXPECT_GT(m_gl.CountLit(20, 94, 200, 107, 1, 200), 10);
    EXPECT_EQ(0, m_gl.CountLit(20, 94, 200, 107, 2, 200));
    EXPECT_GT(m_gl.CountLit(20, 109, 200, 122, 2, 200), 10);
    // The tooltip's light inner frame around its anchor.
    const rectf box = tip.GetScreenRect();
    EXPECT_NEAR(230, m_gl.ReadPixel(int(box.minX) + 1, int(box.GetCentre().y)).r, 2);
}
