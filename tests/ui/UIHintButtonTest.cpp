/*
 * Tests hint buttons and the box they open, first by state and then by drawn pixels. A click runs
 * the button's onclick text through OnUIEvent, and the button then puts a CUIHintBox under the
 * shared parent as "#tipBox", placed through the IHintWorld it was given. A fake world stands in
 * for the level, so positions can be worked out by hand and marker calls can be read back. Changes
 * that start outside a button, such as another tip opening or the box's own close control, are
 * checked after an Update of the parent. The drawing test swaps in the game's own files and a
 * world that does not scale.
 */
#include "ui/HintWorld.h"
#include "ui/UIHintBox.h"
#include "ui/UIHintButton.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "support/AliasScope.h"

#include "UITestSprites.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A level seen at twice its size: markers by name, shown or not.
class CFakeHintWorld : public IHintWorld
{
public:
    // Position and radius are in world units and are set by the test, while shown and colour
    // record what the last ShowMarker or HideMarker call left.
    struct Marker
    {
        vect2f position;
        float radius;
        bool shown;
        CColour colour;
    };
    // Doubling keeps world and screen values apart, so a forgotten or repeated conversion changes
    // the result.
    vect2f WorldToScreen(const vect2f& point) const override { return point * 2.0f; }
    vect2f GetMousePosition() const override { return mouse; }
    // An unknown name returns false and leaves position and radius untouched, so the caller must
    // keep an anchor of its own for that case.
    bool ShowMarker(const std::string& name, const CColour& colour, vect2f& position, float& radius) override
    {
        auto it = markers.find(name);
        if (it == markers.end())
        {
            return false;
        }
        it->second.shown = true;
        it->second.colour = colour;
        position = it->second.position;
        radius = it->second.radius;
        return true;
    }
    void HideMarker(const std::string& name) override
    {
        auto it = markers.find(name);
        if (it != markers.end())
        {
            it->second.shown = false;
        }
    }
    vect2f mouse;
    std::map<std::string, Marker> markers;
};

// A box 100 x 40 whose text sits 6 above its bottom; a close control.
constexpr const char* kBoxTemplate = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg width="100" height="40" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Swatches" inkscape:groupmode="layer">
    <rect inkscape:label="Marker" style="fill:#ff0000" />
  </g>
  <g inkscape:label="Box" inkscape:groupmode="layer">
    <rect inkscape:label="Background" x="0" y="0" width="100" height="40" />
    <rect inkscape:label="TipText" x="4" y="4" width="80" height="30"><desc>textrect</desc></rect>
    <rect inkscape:label="Close" x="86" y="2" width="12" height="12" onclick="TipClose" />
  </g>
</svg>
)svg";

// Gives each test a small box template in the temporary directory and a list of the sounds played.
// The template and the constant naming it must be in place before a test opens a box.
class HintButtonTest : public uitest::CSpriteTest
{
protected:
    void SetUp() override
    {
        uitest::CSpriteTest::SetUp();
        m_dir.Write("hint_box.svg", kBoxTemplate);
        CConstantManager::GetInstance().SetString("HintBoxWidgetFile", "hint_box.svg");
        // The observer captures this, and the audio engine is a singleton that outlives the
        // fixture, so TearDown has to take it off again.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    void TearDown() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        // The buttons were given a pointer to world, which is destroyed before the inherited
        // m_root. Clearing here removes them while world still exists.
        m_root.Clear();
        CConstantManager::GetInstance().SetString("HintBoxWidgetFile", "");
        uitest::CSpriteTest::TearDown();
    }
    // The parent takes over the button, so tests do not delete it. An empty marker name means that
    // the tip has no marker.
    CUIHintButton* AddButton(int id, const vect2f& worldPosition, const std::string& marker = std::string())
    {
        auto* button = new CUIHintButton(&m_root, &world, worldPosition);
        button->SetId(id);
        button->SetTip("Tip " + std::to_string(id), marker);
        m_root.AddChild(button, "#tipButton" + std::to_string(id));
        return button;
    }
    // Gives null if "#tipBox" is missing or is another kind of element. Look it up again after a
    // new tip opens, since the box may be a different one.
    CUIHintBox* Box() { return dynamic_cast<CUIHintBox*>(m_root.GetChild("#tipBox")); }
    // What a press on the button sends it (the test atlas has no node
    // sprites, so the button has no reach of its own here).
    void Click(CUIHintButton* button) { button->OnUIEvent(button->GetEventHandler(UIE_ONCLICK), button); }

    // The directory is inherited and therefore already constructed when this initialiser reads its
    // path.
    CAliasScope m_rootAlias{"ROOT", m_dir.Path()};
    CFakeHintWorld world;
    std::vector<std::string> sounds;
};

TEST_F(HintButtonTest, AClickOpensTheBoxBesideTheNodeAndASecondClosesIt)
{
    // Doubled, the point is (61, 40.5), and the half pixel in y is dropped to give 40.
    CUIHintButton* button = AddButton(7, vect2f(30.5f, 20.25f));
    EXPECT_FLOAT_EQ(61.0f, button->GetPosition().x) << "on the screen, whole pixels";
    EXPECT_FLOAT_EQ(40.0f, button->GetPosition().y);
    EXPECT_EQ(3, button->GetLayer());

    Click(button);
    CUIHintBox* box = Box();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(button->IsTipOpen());
    EXPECT_EQ(7, box->GetId());
    EXPECT_FLOAT_EQ(61.0f, box->GetPosition().x);
    EXPECT_EQ("Tip 7", box->GetChild("TipText")->ToCUITextRect()->GetText());
    EXPECT_EQ((std::vector<std::string>{"TipOpened"}), sounds);

    Click(button);
    EXPECT_FALSE(button->IsTipOpen());
    // Closing only marks the box as removed, so the pointer can still be read here, before the
    // parent's next Update.
    EXPECT_TRUE(box->IsRemoved());
    EXPECT_EQ((std::vector<std::string>{"TipOpened", "TipClosed"}), sounds);
}

TEST_F(HintButtonTest, OpeningAnotherTipClosesTheFirstOnItsNextUpdateWithoutASound)
{
    CUIHintButton* first = AddButton(1, vect2f(10.0f, 10.0f));
    CUIHintButton* second = AddButton(2, vect2f(60.0f, 10.0f));
    Click(first);
    Click(second);
    // The first button was not told of the second click. It gives up its tip during this Update,
    // and no "TipClosed" is recorded because the player closed nothing.
    m_root.Update(16);
    EXPECT_FALSE(first->IsTipOpen());
    EXPECT_TRUE(second->IsTipOpen());
    ASSERT_NE(nullptr, Box());
    EXPECT_EQ(2, Box()->GetId());
    EXPECT_EQ((std::vector<std::string>{"TipOpened", "TipOpened"}), sounds);
}

TEST_F(HintButtonTest, TheBoxsCloseControlLeavesTheButtonVisitedAndAClickOpensANewBox)
{
    CUIHintButton* button = AddButton(3, vect2f(10.0f, 10.0f));
    Click(button);
    CUIHintBox* box = Box();
    ASSERT_NE(nullptr, box);
    // The close control at the box's top right (template y 2..14 from the top).
    const vect2f close = box->GetPosition() + vect2f(92.0f, 32.0f);
    // The press aims at the middle of the control: x is 86 + 12 / 2 = 92. The template counts y
    // from the top and the screen from the bottom, so 8 from the top of a box 40 high is 32.
    EXPECT_TRUE(m_root.DispatchMouseButton(0, close, true));
    EXPECT_TRUE(box->IsRemoved());
    // The press went to the box and not through the button, so the button's state is asked only
    // after an Update.
    m_root.Update(16);
    EXPECT_FALSE(button->IsTipOpen());
    Click(button);
    EXPECT_TRUE(button->IsTipOpen());
    ASSERT_NE(nullptr, Box());
    EXPECT_FALSE(Box()->IsRemoved());
}

TEST_F(HintButtonTest, AMarkerShowsOnlyWhileItsHintIsOpenAndAnchorsTheBox)
{
    world.markers["gate"] = CFakeHintWorld::Marker{vect2f(100.0f, 50.0f), 6.0f, false, CColour()};
    CUIHintButton* button = AddButton(4, vect2f(10.0f, 10.0f), "gate");
    // No marker has this name, so ShowMarker returns false for this button.
    CUIHintButton* lost = AddButton(5, vect2f(20.0f, 10.0f), "nothing");
    Click(button);
    EXPECT_TRUE(world.markers["gate"].shown);
    EXPECT_FLOAT_EQ(1.0f, world.markers["gate"].colour.r) << "in the template's Marker swatch";
    // At the marker circle's right edge: (100 + 6, 50) on the screen.
    EXPECT_FLOAT_EQ(212.0f, Box()->GetPosition().x);
    EXPECT_FLOAT_EQ(100.0f, Box()->GetPosition().y);
    // Closing the tip directly must hide the marker too, just as a second click would.
    button->CloseTip();
    EXPECT_FALSE(world.markers["gate"].shown);

    Click(lost);
    // The node's world x of 20 doubles to 40. The marker of the earlier tip must not leave its
    // anchor behind.
    EXPECT_FLOAT_EQ(40.0f, Box()->GetPosition().x) << "no marker: the box stays at its node";
}

TEST_F(HintButtonTest, TheBoxGrowsDownWithItsTextAndFollowsItsAnchor)
{
    CUIHintBox* box = new CUIHintBox(&m_root, &world);
    m_root.AddChild(box, "box");
    CUIRectangle* background = box->GetChild("Background")->ToCUIRectangle();
    ASSERT_NE(nullptr, background);
    // A copy taken before the text is set, so that the top and right edges can be shown to stay
    // put while only the bottom moves.
    const rectf before = background->GetRect();
    box->SetText("A tip");
    const CUITextRect* text = box->GetChild("TipText")->ToCUITextRect();
    // The text's bottom, 6 above the box's bottom as drawn.
    EXPECT_FLOAT_EQ(text->GetBounds().minY - 6.0f, background->GetRect().minY);
    EXPECT_FLOAT_EQ(before.maxY, background->GetRect().maxY);
    EXPECT_FLOAT_EQ(before.maxX, background->GetRect().maxX);

    box->SetAnchor(vect2f(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(10.0f, box->GetPosition().x);
    // The offset is in world units and is added before the conversion: (5 + 2.5) * 2 = 15, where
    // adding it on the screen would give 12.5.
    box->SetAnchorOffset(2.5f);
    EXPECT_FLOAT_EQ(15.0f, box->GetPosition().x);
}
} // namespace

#include "render/GL.h"
#include "support/GameLookTest.h"

namespace
{
// An information node and its open tip as the game draws them, from its own
// sprites, template and fonts, on a 320 x 200 window seen one to one.
class HintButtonDraw : public CGameLookTest
{
protected:
    HintButtonDraw() : CGameLookTest(320, 200) {}
    void SetUp() override
    {
        // A fatal assertion only returns from the function it stands in, so without this wrapper
        // SetUp would carry on after a failed base setup.
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
    void TearDown() override
    {
        // The widgets must go before the base is torn down; left to the destructor of m_root, they
        // would go only after TearDown.
        m_root.Clear();
        CGameLookTest::TearDown();
    }
    // With no scaling, the world positions in the test are also window pixels.
    struct OneToOne : CFakeHintWorld
    {
        vect2f WorldToScreen(const vect2f& point) const override { return point; }
    } world;
    // Members are built before SetUp runs, so "ROOT" already points at the game's directory when
    // the fonts and the template are loaded.
    CAliasScope m_rootAlias{"ROOT", KRELVANE_GAME_DIR};
    CUIParent m_root{nullptr};
};

TEST_F(HintButtonDraw, TheNodeTurnsFromFreshToOpenWithItsBoxBesideIt)
{
    auto* button = new CUIHintButton(&m_root, &world, vect2f(40.0f, 150.0f));
    button->SetTip("Build turrets along the ridge.", "");
    m_root.AddChild(button, "#tipButton1");
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // The area is 28 x 28 pixels centred on the node: 40 - 14 = 26 to 54 across and 150 - 14 = 136
    // to 164 in y.
    EXPECT_GT(CountColour(26, 136, 54, 164, 0x3f, 0xd6, 0xe8), 30) << "the fresh node's cyan ring";

    button->ToggleTip();
    m_root.Update(16);
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    m_gl.SaveScreenshotIfAsked("KRELVANE_UI_HINT_SCREENSHOT");
    EXPECT_GT(CountColour(26, 136, 54, 164, 0xff, 0xd2, 0x3a), 30) << "the open node's gold ring";
    // No cyan may be left, which shows that the ring changed colour and did not just gain a gold
    // one beside it.
    EXPECT_EQ(0, CountColour(26, 136, 54, 164, 0x3f, 0xd6, 0xe8, 20));
    // The box hangs right of the node from its anchor, 60 high as drawn.
    EXPECT_GT(CountColour(64, 96, 296, 146, 0x10, 0x18, 0x20, 12), 3000) << "the box";
    // The same area as for the box, 232 x 50 pixels, now counted for the light text colour.
    EXPECT_GT(CountColour(64, 96, 296, 146, 0xe8, 0xf4, 0xf8, 40), 40) << "its text";
}
} // namespace
