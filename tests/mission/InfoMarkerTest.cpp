/*
 * Checks how an info entity's hint button reaches the HUD and how opening and closing its tip
 * shows and hides a marker entity in the level. The first fixture builds both kinds of object from
 * XML in a headless world, starts the game with a notification and looks the button up by name on
 * a HUD root it owns. The info entity names its marker by id, so a test that wants the pair gives
 * both the same id. The second fixture draws a marker into a small picture and counts lit pixels
 * to measure the ring.
 */
#include "mission/InfoEntity.h"
#include "mission/MarkerEntity.h"
#include "mission/MarkerHints.h"
#include "render/GL.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "ui/UIHintButton.h"
#include "ui/UIParent.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
// A running level with a HUD root of the test's, and the level objects
// built as the level loader builds them: by class name, then loaded from
// their element, then placed with a scale.
class InfoMarkerTest : public ::testing::Test
{
protected:
    InfoMarkerTest() : m_world(MakeHeadlessWorld()), m_hud(nullptr)
    {
        // The phase and the HUD root are set before a test makes its first object, so a test that
        // wants no HUD has to take the root away itself.
        SetGamePhaseOf(*m_world, GS_RUNNING);
        HudLinkOf(*m_world).SetRoot(&m_hud);
    }
    // Members are destroyed in reverse order, so m_hud goes before m_world. The link is cleared
    // first, or the world would be left with a pointer to a dead HUD.
    ~InfoMarkerTest() override { HudLinkOf(*m_world).SetRoot(nullptr); }

    IEntityWorld& World() { return EntitiesOf(*m_world); }
    // The scale goes in through PostLoad after the XML is read, so it can act on loaded values: a
    // radius of 5 placed at scale 2 becomes 10. A wrong class name is reported by EXPECT_NE, which
    // does not stop the test.
    template <class T> T* MakeObject(const char* className, const std::string& xml, float scale = 1.0f)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        EntitySpawn spawn;
        spawn.world = &World();
        spawn.position = vect2f(60.0f, 70.0f);
        CEntity* entity = World().GetEntityFactory().Create(className, spawn);
        EXPECT_NE(dynamic_cast<T*>(entity), nullptr) << className;
        entity->LoadFromXML(document.RootElement());
        entity->PostLoad(scale);
        World().AddEntity(entity, true);
        return dynamic_cast<T*>(entity);
    }
    // Looks in m_hud alone, whatever root the link has at the time. The tests count on null here
    // while that HUD has no button for the entity.
    CUIHintButton* Button(const CInfoEntity& info)
    {
        return m_hud.GetChild(info.GetButtonName())->ToCUIHintButton();
    }
    // Info entities wait for this notification: loading one and adding it to the world gives it no
    // button yet.
    void BeginGame() { World().PostNotification(NT_BEGIN_GAME, "", nullptr, ""); }

    HeadlessWorld m_world;
    CUIParent m_hud;
};

TEST_F(InfoMarkerTest, AnInfoEntityPutsItsHintButtonOnTheHudWhenTheGameBegins)
{
    auto* info =
        MakeObject<CInfoEntity>("CInfoEntity", "<o><text>Build here.</text><markerId>spot</markerId></o>");
    EXPECT_EQ(info->GetText(), "Build here.");
    EXPECT_EQ(info->GetMarkerId(), "spot");
    EXPECT_EQ(Button(*info), nullptr);

    BeginGame();
    CUIHintButton* button = Button(*info);
    ASSERT_NE(button, nullptr);
    // The id and the name both come from the handle key, so a key of 5 gives "#tipButton5" and two
    // info entities do not share a button.
    EXPECT_EQ(button->GetId(), info->GetHandleKey());
    EXPECT_EQ(info->GetButtonName(), "#tipButton" + std::to_string(info->GetHandleKey()));
}

// The world begins the game while it is built, before it has a HUD, and
// builds a new HUD when the video mode changes: the button follows.
TEST_F(InfoMarkerTest, AHudThatComesAfterTheStartGetsTheButtonAtTheNextUpdate)
{
    // Takes away the root that the fixture set, so that the game begins with no HUD to put a
    // button on.
    HudLinkOf(*m_world).SetRoot(nullptr);
    auto* info = MakeObject<CInfoEntity>("CInfoEntity", "<o><text>Later.</text></o>");
    info->Update(16);
    BeginGame();
    info->Update(16);
    EXPECT_EQ(Button(*info), nullptr);

    HudLinkOf(*m_world).SetRoot(&m_hud);
    info->Update(16);
    ASSERT_NE(Button(*info), nullptr);

    // A local HUD, destroyed when the test body ends. It has to be replaced as the root before
    // then, which the later SetRoot(&m_hud) does.
    CUIParent rebuilt(nullptr);
    HudLinkOf(*m_world).SetRoot(&rebuilt);
    info->Update(16);
    EXPECT_NE(rebuilt.GetChild(info->GetButtonName())->ToCUIHintButton(), nullptr);
    HudLinkOf(*m_world).SetRoot(&m_hud);
    info->Update(16);
    // The first HUD still has its button from before, so coming back to it must find that one and
    // not add a second.
    EXPECT_EQ(m_hud.GetChildren().size(), 1u);
}

TEST_F(InfoMarkerTest, ShowingTheHintShowsItsMarkerInTheTipsColourUntilTheTipCloses)
{
    // The id "spot" is what ties this marker to the info entity's markerId below.
    auto* marker = MakeObject<CMarkerEntity>("CMarkerEntity", "<o><id>spot</id><radius>4</radius></o>");
    auto* info = MakeObject<CInfoEntity>("CInfoEntity", "<o><text>Here.</text><markerId>spot</markerId></o>");
    auto* bare = MakeObject<CInfoEntity>("CInfoEntity", "<o><text>Nothing to show.</text></o>");
    BeginGame();

    info->ShowHint();
    ASSERT_NE(Button(*info), nullptr);
    EXPECT_TRUE(Button(*info)->IsTipOpen());
    EXPECT_FALSE(marker->GetColour() == CMarkerEntity::GetRestColour());
    EXPECT_FALSE(marker->GetIsInvisible());
    // Kept to show that closing the tip hides the marker through its invisible flag and leaves the
    // colour as it was.
    const CColour shown = marker->GetColour();

    Button(*info)->CloseTip();
    EXPECT_TRUE(marker->GetIsInvisible()) << "the marker goes with its tip";
    EXPECT_TRUE(marker->GetColour() == shown);

    // Without a marker the tip opens and shows nothing.
    bare->ShowHint();
    EXPECT_TRUE(Button(*bare)->IsTipOpen());
    EXPECT_TRUE(marker->GetIsInvisible());

    // Opened again, the marker shows again.
    info->ShowHint();
    EXPECT_FALSE(marker->GetIsInvisible());
}

TEST_F(InfoMarkerTest, KillingAnInfoEntityRemovesItsButtonAndLaterHintsDoNothing)
{
    auto* info = MakeObject<CInfoEntity>("CInfoEntity", "<o><text>Gone soon.</text></o>");
    BeginGame();
    // The pointer is fetched before the kill and read after it, so Kill has to mark the button as
    // removed and close its tip while the object still exists.
    CUIHintButton* button = Button(*info);
    ASSERT_NE(button, nullptr);
    info->ShowHint();
    info->Kill();
    EXPECT_TRUE(button->IsRemoved());
    EXPECT_FALSE(button->IsTipOpen());
    info->ShowHint();
    EXPECT_FALSE(button->IsTipOpen());
}

TEST_F(InfoMarkerTest, HintsTouchOnlyMarkerEntities)
{
    // A plain entity that has a name the hints could look up. It must be refused for its type,
    // with its colour and visibility left alone.
    auto* rock = new CTestEntity(&World(), vect2f(10.0f, 10.0f));
    rock->SetName("rock");
    World().AddEntity(rock, true);
    const CColour before = rock->GetColour();
    auto* marker = MakeObject<CMarkerEntity>("CMarkerEntity", "<o><id>ring</id><radius>3</radius></o>", 2.0f);

    CMarkerHints hints(World(), CameraOf(*m_world));
    // Both are filled in by ShowMarker when it returns true: the marker's place and its scaled
    // radius, here 3 * 2 = 6.
    vect2f position;
    float radius = 0.0f;
    EXPECT_FALSE(hints.ShowMarker("rock", CColour(0.0f, 1.0f, 0.0f, 1.0f), position, radius));
    hints.HideMarker("rock");
    EXPECT_TRUE(rock->GetColour() == before);
    EXPECT_FALSE(rock->GetIsInvisible());

    ASSERT_TRUE(hints.ShowMarker("ring", CColour(0.0f, 1.0f, 0.0f, 1.0f), position, radius));
    EXPECT_EQ(position, marker->GetPos());
    EXPECT_EQ(radius, 6.0f);
    EXPECT_TRUE(marker->GetColour() == CColour(0.0f, 1.0f, 0.0f, 1.0f));
    hints.HideMarker("ring");
    EXPECT_TRUE(marker->GetIsInvisible());
}

TEST_F(InfoMarkerTest, AMarkerGrowsWithItsPlacementAndAnInvisibleOneSkipsItsUpdate)
{
    auto* marker = MakeObject<CMarkerEntity>("CMarkerEntity", "<o><radius>5</radius></o>", 2.0f);
    EXPECT_EQ(marker->GetRadius(), 10.0f);
    marker->Update(16);
    EXPECT_EQ(marker->GetRingRadius(), 11.0f);

    // The ring radius is worked out in Update, not in SetRadius. With the update skipped it stays
    // at 11, the value for the old radius of 10, although the radius is now 20.
    marker->SetRadius(20.0f);
    marker->SetIsInvisible(true);
    marker->Update(16);
    EXPECT_EQ(marker->GetRingRadius(), 11.0f);
}

// --- the ring on screen ----------------------------------------------------------------------------

constexpr int kSize = 160;

// Draws a marker into a square picture of kSize pixels. The world is made after the base class has
// set up and released before the base tears down, so it does not outlive what the base provides.
class MarkerLookTest : public CGameLookTest
{
protected:
    MarkerLookTest() : CGameLookTest(kSize, kSize) {}
    void SetUp() override
    {
        CGameLookTest::SetUp();
        m_world = MakeHeadlessWorld();
    }
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }
    // The marker at the picture's centre at the camera's zoom; returns how
    // many pixels of the row through the centre the ring lights, right of
    // the centre.
    int DrawAndMeasure(CMarkerEntity& marker, float pixelsPerUnit)
    {
        // The camera gets the same zoom as the matrix below. The two must agree, since the ring's
        // width is judged in screen pixels while the marker is drawn in world units.
        CameraOf(*m_world).SetScaleAndTarget(pixelsPerUnit);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPushMatrix();
        // The transforms reach a vertex in reverse order: the marker's position moves to the
        // origin, is scaled to pixels, then moves to the centre at (80, 80).
        glTranslatef(kSize / 2.0f, kSize / 2.0f, 0.0f);
        glScalef(pixelsPerUnit, pixelsPerUnit, 1.0f);
        glTranslatef(-marker.GetPos().x, -marker.GetPos().y, 0.0f);
        marker.Draw();
        glPopMatrix();
        int lit = 0;
        // Red is the channel measured, so the marker needs a colour strong in red. A value above
        // 60 counts as lit, which leaves out the black background and faint edges.
        for (int x = kSize / 2; x < kSize; ++x)
            lit += m_gl.ReadPixel(x, kSize / 2).r > 60 ? 1 : 0;
        return lit;
    }

    HeadlessWorld m_world;
};

TEST_F(MarkerLookTest, TheRingKeepsItsWidthOnScreenAtEveryZoom)
{
    CMarkerEntity marker(&EntitiesOf(*m_world), vect2f(100.0f, 100.0f), 10.0f);
    marker.SetColour(CColour(1.0f, 0.2f, 0.2f, 1.0f));
    // With a radius of 10 the ring lies 60 pixels out at this zoom and 20 at the next, both inside
    // the 80 pixels scanned. The zoom of 2 is drawn last because the pixel check below reads that
    // picture.
    const int close = DrawAndMeasure(marker, 6.0f);
    const int far = DrawAndMeasure(marker, 2.0f);
    EXPECT_GE(close, 3);
    EXPECT_LE(close, 7);
    // A band of fixed width in world units would be three times as wide at zoom 6 as at zoom 2.
    // One pixel of difference is allowed for rounding.
    EXPECT_NEAR(close, far, 1);
    // The band sits on the radius: at 2 pixels a unit, 20 pixels out.
    EXPECT_GT(m_gl.ReadPixel(kSize / 2 + 20, kSize / 2).r, 60);
    m_gl.SaveScreenshotIfAsked("KRELVANE_MARKER_SCREENSHOT");

    marker.SetIsInvisible(true);
    EXPECT_EQ(DrawAndMeasure(marker, 2.0f), 0);
}
} // namespace
