/*
 * Drives a CUIPointerPane inside a small UI tree against a fake world whose entities the tests
 * move, erase or halt, and checks what the pane reports or draws. A test makes an entity, passes
 * its id to AddNotice with a style, advances time through the root's Update and then reads the
 * result back through GetPointers or from pixels. One fixture works without a GL context and
 * records sounds and focus requests; the other creates a context and draws. Both fill process-wide
 * texture and colour managers during set-up, so they have to empty them again in tear-down.
 */
#include "ui/PointerPaneWorld.h"
#include "ui/UIImageWave.h"
#include "ui/UIPointerPane.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "render/GL.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"

#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "support/fakes/FakePointerPaneWorld.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// The pane's sprites from one white page: a 16 x 16 plate, an 8 x 16 arrow
// pointing along +x and a 24 x 24 training arrow, each centred on its pivot.
void LoadPaneSprites(const CTempDir& dir)
{
    // Four bytes a pixel, each 255: white leaves a tint unchanged, so a drawn pixel can be
    // compared directly with the notice's colour. The sprite rectangles stay inside 64 x 32, the
    // furthest reaching x 32 + 24 = 56.
    std::vector<uint8_t> white(64 * 32 * 4, 255);
    CRawTextureFile::Write(dir.File("pane.raw"), 64, 32, white.data());
    TiXmlDocument document;
    document.Parse(R"(<assets><atlases>
  <atlas id="0" filename="pane.raw">
    <sprite id="0" tx="0" ty="0" width="16" height="16" offset_x="-8" offset_y="-8" raw_width="16" raw_height="16"/>
    <sprite id="1" tx="16" ty="0" width="8" height="16" offset_x="-4" offset_y="-8" raw_width="8" raw_height="16"/>
    <sprite id="2" tx="32" ty="0" width="24" height="24" offset_x="-12" offset_y="-12" raw_width="24" raw_height="24"/>
  </atlas></atlases>
  <names><sprite id="0" name="NoticePtrBack"/><sprite id="0" name="NoticeIcon"/>
    <sprite id="1" name="NoticePtrArrow"/><sprite id="2" name="NoticeTrainArrow"/></names>
</assets>)");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    // The manager is shared by the whole test program, so earlier atlases are dropped before these
    // ids are loaded.
    CTextureManager::GetInstance().Clear();
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), dir.Aliased("")));
}

// Builds a style from two times in milliseconds: how long the pointer may show while its entity is
// on screen, and how long it lives in play since it was added or refreshed. Tests pass 0 for a
// time that should not end the pointer. The icon and colour names must match those loaded in
// set-up.
PointerNoticeStyle Style(int onScreenMs, int lifetimeMs, bool alarm = false)
{
    PointerNoticeStyle style;
    style.icon = "NoticeIcon";
    style.colour = "NoticeInfo";
    style.firstMs = onScreenMs;
    style.secondMs = lifetimeMs;
    style.alarm = alarm;
    return style;
}

// A pane over a 400 x 300 screen (centre (200, 150)).
class PointerPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadPaneSprites(m_dir);
        TiXmlDocument colours;
        colours.Parse("<colours><colour id=\"NoticeInfo\" color=\"#3366cc\"/></colours>");
        ASSERT_TRUE(CColourManager::GetInstance().Initialize(colours.RootElement()));
        pane = new CUIPointerPane(&m_root, rectf(0.0f, 400.0f, 0.0f, 300.0f));
        // The world has to be set before a notice is added, since AddNotice returns 0 without one.
        pane->SetWorld(&world);
        m_root.AddChild(pane, "pointer_pane");
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    void TearDown() override
    {
        // The audio engine outlives the fixture and the observer captures this object, so it is
        // unset before the fixture goes away.
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        // The elements go first, while the colours and textures they were set up with are still
        // loaded.
        m_root.Clear();
        CColourManager::GetInstance().Clear();
        CTextureManager::GetInstance().Clear();
    }
    // Finds a pointer by id and returns a copy, which stays valid after the pane drops the
    // pointer. An unknown id gives a placeholder with id 0, which AddNotice uses for failure. Its
    // fade is 0 as well, so a fade of 0 alone does not tell a hidden pointer from a missing one;
    // check the state too.
    CUIPointerPane::PointerView Pointer(int id) const
    {
        for (const CUIPointerPane::PointerView& view : pane->GetPointers())
        {
            if (view.id == id)
            {
                return view;
            }
        }
        return CUIPointerPane::PointerView{0, 0, -1, vect2f(), 0.0f, false, false, ""};
    }
    // Advances the tree in 10 ms steps, so a time limit is noticed at most one step late. A length
    // that is not a multiple of 10 is rounded up: Run(15) updates twice, for 20 ms.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10)
        {
            m_root.Update(10);
        }
    }
    // Counts the alarm rings still running. They are looked for among the root's children, beside
    // the pane, and one already marked as removed is skipped even if it is still in the list.
    int Waves() const
    {
        int count = 0;
        for (CUIElement* child : m_root.GetChildren())
        {
            count += child->ToCUIImageWave() != nullptr && !child->IsRemoved() ? 1 : 0;
        }
        return count;
    }

    CTempDir m_dir;
    // Declared before m_root, which takes its address, so that it is built first and destroyed
    // last.
    uitest::CRecordingProxy m_owner;
    CUIParent m_root{&m_owner};
    CFakePointerPaneWorld world;
    CUIPointerPane* pane = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(PointerPaneTest, APointerStandsOutsideItsEntityWhereItFitsAndOnThePaneEdgeOffScreen)
{
    // Plate half width h = 8, arrow length w = 8, margin r = radius 5 + 10.
    const struct
    {
        const char* what;
        vect2f entity;
        vect2f expected;
    } cases[] = {
        // Right of the centre, room outside: the arrow's tip 15 right of the
        // entity pointing back at it, the body 8 further out.
        {"outer side", vect2f(300.0f, 150.0f), vect2f(323.0f, 150.0f)},
        // Near the right edge the outer side lacks room (380 + 15 + 8 + 8 >
        // 400): the centre side.
        {"centre side near the edge", vect2f(380.0f, 150.0f), vect2f(357.0f, 150.0f)},
        // Off screen to the right: the tip on the right edge on the ray from
        // the centre, the body inside.
        {"off screen", vect2f(800.0f, 150.0f), vect2f(392.0f, 150.0f)},
        // Along the pane's diagonal the tip reaches its corner; the body lies 8
        // back along (0.8, 0.6).
        {"off screen up and right", vect2f(600.0f, 450.0f), vect2f(393.6f, 295.2f)},
    };
    int key = 1;
    for (const auto& c : cases)
    {
        // Earlier pointers stay in the pane from round to round; the fresh key and the returned id
        // keep this one apart from them.
        const int id = pane->AddNotice(world.Make(key++, c.entity, 5.0f), 4, Style(0, 0));
        ASSERT_NE(0, id);
        // The position is read after an update, here one frame of 16 ms. In the first case it
        // comes to 300 + 15 + 8 = 323.
        m_root.Update(16);
        const vect2f pos = Pointer(id).pos;
        EXPECT_NEAR(c.expected.x, pos.x, 0.01f) << c.what;
        EXPECT_NEAR(c.expected.y, pos.y, 0.01f) << c.what;
    }
}

TEST_F(PointerPaneTest, APointerWithAnOnScreenTimeHidesAfterItAndReturnsWhenTheEntityLeaves)
{
    const int entity = world.Make(1, vect2f(800.0f, 150.0f));
    const int id = pane->AddNotice(entity, 8, Style(4000, 0));
    Run(300);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(id).state);
    EXPECT_FLOAT_EQ(1.0f, Pointer(id).fade);

    world.things[1].position = vect2f(300.0f, 150.0f); // comes on screen
    // Only on-screen time counts. Had the first 300 ms off screen counted too, 300 + 3900 = 4200
    // would already be past the 4000 limit.
    Run(3900);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(id).state);
    // Now 4200 ms have passed on screen: the limit is crossed at 4000 and the remaining 200 ms are
    // enough for the fade to reach 0.
    Run(300);
    EXPECT_EQ(CUIPointerPane::PS_HIDDEN, Pointer(id).state);
    EXPECT_FLOAT_EQ(0.0f, Pointer(id).fade);

    world.things[1].position = vect2f(-300.0f, 150.0f); // leaves again
    Run(20);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(id).state);

    // Made while its entity is on screen, it starts with its time used up.
    const int late = pane->AddNotice(world.Make(2, vect2f(100.0f, 100.0f)), 8, Style(4000, 0));
    // 200 ms is far short of the 4000 allowed, so a pointer that started with its full time would
    // still be shown here.
    Run(200);
    EXPECT_EQ(CUIPointerPane::PS_HIDDEN, Pointer(late).state);
    EXPECT_FLOAT_EQ(0.0f, Pointer(late).fade);
}

TEST_F(PointerPaneTest, ALifetimeRunsOnlyInPlayAndARefreshRestartsIt)
{
    const int id = pane->AddNotice(world.Make(1, vect2f(800.0f, 150.0f)), 2, Style(0, 5000));
    Run(3000);
    pane->RefreshArrows(id);
    // 6000 ms since the notice was added, past its 5000 lifetime, but only 3000 since the refresh.
    Run(3000);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(id).state) << "refreshed 3 s ago";
    world.halted = true;
    // Counting these 5000 ms would bring the age to 8000, so the pointer survives only because the
    // halted world stops its clock.
    Run(5000);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(id).state) << "paused";
    world.halted = false;
    // 3000 ms before the pause and 2000 after it reach the limit of 5000 exactly, which is enough
    // to start the fade.
    Run(2000);
    EXPECT_EQ(CUIPointerPane::PS_LEAVING, Pointer(id).state);
    Run(300);
    EXPECT_TRUE(pane->GetPointers().empty()) << "gone once faded out";
}

TEST_F(PointerPaneTest, PointersLeaveWhenReleasedRemovedOrTheirEntityIsGone)
{
    const int marine = world.Make(1, vect2f(800.0f, 150.0f));
    const int idle = pane->AddNotice(marine, 4, Style(0, 0));
    const int dead = pane->AddNotice(marine, 13, Style(0, 0));
    const int other = pane->AddNotice(world.Make(2, vect2f(-800.0f, 150.0f)), 4, Style(0, 0));
    const int released = pane->AddNotice(world.Make(3, vect2f(0.0f, 900.0f)), 4, Style(0, 0));
    Run(300);
    // Three ways out are started together: by entity and kind, by pointer id, and by the entity
    // vanishing from the world. The pointer of kind 13 shares its entity with the first and must
    // stay.
    pane->RemoveEntityPointers(marine, 4);
    pane->FadeOutArrows(released);
    world.things.erase(2);
    // Long enough for the pane to notice the missing entity, yet too short for a fade to finish,
    // so the leaving pointers can still be looked up.
    Run(20);
    EXPECT_EQ(CUIPointerPane::PS_LEAVING, Pointer(idle).state);
    EXPECT_EQ(CUIPointerPane::PS_SHOWN, Pointer(dead).state) << "another kind on the same entity";
    EXPECT_EQ(CUIPointerPane::PS_LEAVING, Pointer(other).state);
    EXPECT_EQ(CUIPointerPane::PS_LEAVING, Pointer(released).state);
    Run(300);
    ASSERT_EQ(1u, pane->GetPointers().size());
    EXPECT_EQ(dead, pane->GetPointers()[0].id);
    EXPECT_LT(dead, other) << "ids are handed out in order";
    EXPECT_EQ(0, pane->AddNotice(0, 4, Style(0, 0)));
    pane->SetWorld(nullptr);
    EXPECT_EQ(0, pane->AddNotice(marine, 4, Style(0, 0))) << "no pointers without the level's view";
}

TEST_F(PointerPaneTest, OnlyTheTopmostPlateIsHoveredAndClicked)
{
    const int below = pane->AddNotice(world.Make(1, vect2f(800.0f, 150.0f)), 4, Style(0, 0));
    const int above = pane->AddNotice(world.Make(2, vect2f(900.0f, 150.0f)), 10, Style(0, 0));
    const int training = pane->AddTrainingArrow(world.Make(3, vect2f(200.0f, -800.0f)));
    Run(300);
    // Both entities lie on the same ray from the centre, so both plates end up at (392, 150), one
    // exactly over the other. The pointer added later is on top.
    const vect2f both = Pointer(above).pos;
    ASSERT_NEAR(both.x, Pointer(below).pos.x, 0.01f);

    EXPECT_TRUE(m_root.DispatchMouseMove(both));
    EXPECT_TRUE(Pointer(above).hover);
    EXPECT_FALSE(Pointer(below).hover);
    EXPECT_EQ("DANGER", Pointer(above).label);
    EXPECT_TRUE(m_root.DispatchMouseButton(0, both, true));
    ASSERT_EQ(1u, world.focused.size());
    // The world is asked to focus the entity itself, at x 900, and not the spot on the edge where
    // the pointer was clicked.
    EXPECT_EQ(2, world.focused[0].first);
    EXPECT_FLOAT_EQ(900.0f, world.focused[0].second.x);
    EXPECT_EQ((std::vector<std::string>{"NoticeActivate"}), sounds);

    // The right button, a release and the training arrow (no plate) are not taken.
    EXPECT_FALSE(pane->OnMouseButton(1, both, true));
    // These calls go straight to the pane, so the result is its own answer and not that of another
    // element in the tree.
    EXPECT_FALSE(pane->OnMouseButton(0, both, false));
    EXPECT_FALSE(pane->OnMouseMove(Pointer(training).pos));
    EXPECT_FALSE(pane->OnMouseButton(0, Pointer(training).pos, true));
    EXPECT_EQ(1u, world.focused.size());
    EXPECT_FALSE(m_root.DispatchMouseMove(vect2f(200.0f, 150.0f))) << "the pane lets the rest through";
}

TEST_F(PointerPaneTest, AnAlarmPointerSendsRingsOnlyWhileItsEntityIsOffScreen)
{
    const int point = world.Make(1, vect2f(800.0f, 150.0f));
    const int id = pane->AddNotice(point, 6, Style(5000, 0, true));
    Run(800);
    // On at 200, 600 ms: two rings.
    EXPECT_EQ(2, Waves());
    EXPECT_EQ("POINT CAPTURE", Pointer(id).label);
    world.things[1].position = vect2f(300.0f, 150.0f);
    // The gap between rings is 400 ms, so a third would be due at 1000 ms if the entity were still
    // off screen. The 5000 ms on-screen time is not used up, so the rings stop although the
    // pointer is not yet hidden. A count of 2 also needs both earlier rings to be still running.
    Run(600);
    EXPECT_EQ(2, Waves()) << "no rings while the point is on screen";
}

TEST(PointerPaneLabels, EachNoticeKindHasItsLabel)
{
    // Kinds 2, 3 and 11 share one text. The rows for 0, 1 and 14 pin down that a kind outside the
    // labelled range gives an empty label.
    const std::map<int, std::string> labels = {
        {0, ""},
        {1, ""},
        {2, "ATTENTION"},
        {3, "ATTENTION"},
        {4, "IDLE MARINE"},
        {5, "IDLE BUILDING"},
        {6, "POINT CAPTURE"},
        {7, "DEAD BUILDING"},
        {8, "DAMAGED BUILDING"},
        {9, "FINISHED BUILDING"},
        {10, "DANGER"},
        {11, "ATTENTION"},
        {12, "WARNING"},
        {13, "DEAD MARINE"},
        {14, ""},
    };
    for (const auto& entry : labels)
    {
        EXPECT_EQ(entry.second, CUIPointerPane::LabelOf(entry.first)) << entry.first;
    }
}

// The pointers as drawn: the plate in the notice's colour (bright under the
// pointer), the arrow turned toward the entity.
class PointerPaneDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is created before the textures are loaded and destroyed after they are
        // cleared, so texture work happens while it exists.
        ASSERT_TRUE(m_gl.Create(200, 100)) << m_gl.Error();
        LoadPaneSprites(m_dir);
        TiXmlDocument colours;
        colours.Parse("<colours><colour id=\"NoticeInfo\" color=\"#3366aa\"/></colours>");
        ASSERT_TRUE(CColourManager::GetInstance().Initialize(colours.RootElement()));
        pane = new CUIPointerPane(&m_root, rectf(0.0f, 200.0f, 0.0f, 100.0f));
        pane->SetWorld(&world);
        m_root.AddChild(pane, "pointer_pane");
    }
    void TearDown() override
    {
        m_root.Clear();
        CColourManager::GetInstance().Clear();
        CTextureManager::GetInstance().Clear();
        m_gl.Destroy();
    }
    CGLTestContext m_gl;
    CTempDir m_dir;
    CUIParent m_root{nullptr};
    CFakePointerPaneWorld world;
    CUIPointerPane* pane = nullptr;
};

TEST_F(PointerPaneDraw, ThePlateAndArrowDrawAtTheEdgeTowardAnOffScreenEntity)
{
    PointerNoticeStyle style = Style(0, 0);
    // The icon is the same 16 x 16 square as the plate; without it the pixels read below belong to
    // the plate itself.
    style.icon.clear();
    pane->AddNotice(world.Make(1, vect2f(600.0f, 50.0f)), 4, style);
    // 300 ms in all, enough for the pointer to fade in fully; a partly faded plate would miss the
    // expected colour.
    for (int i = 0; i < 30; ++i)
    {
        m_root.Update(10);
    }
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // The arrow's tip on the right edge (x 200), its body 192..200; the plate
    // 16 wide centred on x 192.
    const auto plate = m_gl.ReadPixel(186, 50);
    EXPECT_NEAR(0x33, plate.r, 6);
    EXPECT_NEAR(0xaa, plate.b, 6);
    const auto arrow = m_gl.ReadPixel(198, 50);
    EXPECT_NEAR(0xaa, arrow.b, 6) << "the arrow right of the plate";
    // The plate covers x 184..200 and y 42..58, so (160, 50) and (192, 80) must keep the black
    // background.
    EXPECT_LT(m_gl.ReadPixel(160, 50).b, 10) << "nothing left of the plate";
    EXPECT_LT(m_gl.ReadPixel(192, 80).b, 10);

    m_root.DispatchMouseMove(vect2f(190.0f, 50.0f));
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_root.DrawChildren();
    // 0x33 is 51, and 51 x 1.5 = 76.5, close to 0x4c = 76. Red is the channel to read because
    // blue, 170 x 1.5 = 255, lands right at the top of its range.
    EXPECT_NEAR(0x4c, m_gl.ReadPixel(186, 50).r, 6) << "hovered: 1.5 times as bright";
}
} // namespace
