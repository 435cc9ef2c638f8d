#include "engine/ConstantManager.h"
#include "mission/CapturePoint.h"
#include "render/GL.h"
#include "support/AliasScope.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kSize = 200;
constexpr float kPixelsPerUnit = 15.0f;

// A capture point drawn with the game's art at the centre of the picture,
// at the camera's closest zoom, where one drawing unit is one pixel.
class CapturePointLookTest : public CGameLookTest
{
protected:
    CapturePointLookTest() : CGameLookTest(kSize, kSize) {}
    void SetUp() override
    {
        CGameLookTest::SetUp();
        m_world = MakeHeadlessWorld();
        SetGamePhaseOf(*m_world, GS_RUNNING);
    }
    void TearDown() override
    {
        SetGamePhaseOf(*m_world, GS_LOST);
        m_world.reset();
        CGameLookTest::TearDown();
    }
    void DrawPoint(CCapturePoint* point)
    {
        m_gl.ResetState(0.1f, 0.1f, 0.1f, 1.0f);
        glPushMatrix();
        glTranslatef(kSize / 2.0f, kSize / 2.0f, 0.0f);
        glScalef(kPixelsPerUnit, kPixelsPerUnit, 1.0f);
        glTranslatef(-point->GetPos().x, -point->GetPos().y, 0.0f);
        point->Draw();
        glPopMatrix();
    }
    // Yellow: the lock's body, left of its keyhole.
    bool LockShown()
    {
        const CGLTestContext::Pixel pixel = m_gl.ReadPixel(kSize / 2 - 12, kSize / 2 - 15);
        return pixel.r > 180 && pixel.g > 140 && pixel.b < 120;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    HeadlessWorld m_world;
};
} // namespace

TEST_F(CapturePointLookTest, APointThatCannotChangeHandsShowsTheLockOverItsPad)
{
    auto* point = new CCapturePoint(&EntitiesOf(*m_world), vect2f(100.0f, 100.0f));
    EntitiesOf(*m_world).AddEntity(point, true);

    DrawPoint(point);
    EXPECT_FALSE(LockShown());
    // The alien pad's red heart, beside its pale core.
    const CGLTestContext::Pixel heart = m_gl.ReadPixel(kSize / 2 + 10, kSize / 2);
    EXPECT_GT(heart.r, 150);
    EXPECT_LT(heart.g, 120);

    EntitiesOf(*m_world).GetLevelRules().SetString("NoAdvance", "true");
    DrawPoint(point);
    EXPECT_TRUE(LockShown());
    m_gl.SaveScreenshotIfAsked("KRELVANE_CAPTURE_POINT_SCREENSHOT");

    // The marines' pad is teal, and a marine point locks only without pushback.
    point->SetOwnerLevel(0);
    DrawPoint(point);
    EXPECT_FALSE(LockShown());
    // Its flag.
    const CGLTestContext::Pixel teal = m_gl.ReadPixel(kSize / 2 + 10, kSize / 2 + 24);
    EXPECT_GT(teal.b, 150);
    EXPECT_LT(teal.r, 120);
    EntitiesOf(*m_world).GetLevelRules().SetString("NoPushback", "true");
    DrawPoint(point);
    EXPECT_TRUE(LockShown());
}
