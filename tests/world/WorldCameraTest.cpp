#include "support/HeadlessWorld.h"
#include "world/WorldTestSupport.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
bool Finite(const vect2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A 1280 x 720 screen over a 400 x 300 map.
class WorldCameraTest : public ::testing::Test
{
protected:
    WorldCameraTest()
        : m_game(MakeHeadlessWorld(400.0f, 300.0f)), m_world(&EntitiesOf(*m_game)),
          m_camera(CameraOf(*m_game))
    {
        m_notices.Listen(*m_world);
    }

    HeadlessWorld m_game;
    IEntityWorld* m_world; // the game's, as its entities see it
    CWorldCamera& m_camera;
    CRecordingNotifications m_notices;
};
} // namespace

TEST_F(WorldCameraTest, ScreenAndWorldConvertBothWays)
{
    m_camera.Set(vect2f(100, 50), 4.0f);
    EXPECT_EQ(m_camera.ScreenToWorld(640, 360), vect2f(100, 50));
    EXPECT_EQ(m_camera.ScreenToWorld(660, 340), vect2f(105, 45));
    EXPECT_EQ(m_camera.WorldToScreen(vect2f(105, 45)), vect2f(660, 340));
    const rectf view = m_camera.GetViewRect();
    EXPECT_FLOAT_EQ(view.minX, 100 - 160.0f);
    EXPECT_FLOAT_EQ(view.maxX, 100 + 160.0f);
    EXPECT_FLOAT_EQ(view.minY, 50 - 90.0f);
    EXPECT_FLOAT_EQ(view.maxY, 50 + 90.0f);
    EXPECT_FLOAT_EQ(m_camera.ScreenToWorldLength(8.0f), 2.0f);
    EXPECT_FLOAT_EQ(m_camera.WorldToScreenLength(2.0f), 8.0f);
    EXPECT_FLOAT_EQ(m_camera.GetInvScale(), 0.25f);
    // An odd screen size halves by integer division.
    m_camera.SetScreenSize(1281, 721);
    EXPECT_EQ(m_camera.ScreenToWorld(640, 360), vect2f(100, 50));
}

TEST_F(WorldCameraTest, ConversionsDivideByTheScaleToTheLastBit)
{
    // At scale 3 a division and a product with the rounded 1/3 part in the
    // last bit: 5 pixels and half of 1280 both show it.
    m_camera.Set(vect2f(0, 0), 3.0f);
    EXPECT_EQ(m_camera.ScreenToWorld(645, 360), vect2f(5.0f / 3.0f, 0.0f));
    const rectf view = m_camera.GetViewRect();
    EXPECT_EQ(view.maxX, 640.0f / 3.0f);
    EXPECT_EQ(view.minX, -(640.0f / 3.0f));
    EXPECT_EQ(view.maxY, 360.0f / 3.0f);

    // The zoom keeps the point under the pointer as (camera - pointer) x
    // scale / target scale, taken in that order.
    m_camera.Set(vect2f(200, 150), 2.0f);
    m_camera.MoveTo(vect2f(200, 150), 2.0f, 20.0f, false);
    m_camera.SetMousePosition(342, 360);
    const vect2f pointer = m_camera.ScreenToWorld(342, 360);
    m_camera.ZoomAtPointer(1);
    ASSERT_EQ(m_camera.GetTargetScale(), 2.5f);
    EXPECT_EQ(m_camera.GetTargetPos().x, pointer.x + (200.0f - pointer.x) * 2.0f / 2.5f);
}

TEST_F(WorldCameraTest, ARectangleTurnedInsideOutFitsAtTheLeastScale)
{
    // The width is taken as its size, the height as it stands: a rectangle
    // whose top lies below its bottom fits at no scale above the least.
    m_camera.FitToRect(rectf(0, 128, 36, 0));
    EXPECT_EQ(m_camera.GetTargetScale(), m_camera.GetMinScale());
    m_camera.FitToRect(rectf(128, 0, 0, 36));
    EXPECT_FLOAT_EQ(m_camera.GetTargetScale(), 9.8f);
}

TEST_F(WorldCameraTest, AZeroScaleKeepsEveryConversionFinite)
{
    m_camera.Set(vect2f(10, 20), 0.0f);
    EXPECT_EQ(m_camera.GetInvScale(), 0.0f);
    EXPECT_EQ(m_camera.ScreenToWorld(0, 0), vect2f(10, 20));
    EXPECT_TRUE(Finite(m_camera.WorldToScreen(vect2f(3, 4))));
    const rectf view = m_camera.GetViewRect();
    EXPECT_TRUE(Finite(vect2f(view.minX, view.maxY)));
    EXPECT_EQ(m_camera.ScreenToWorldLength(100.0f), 0.0f);
    EXPECT_EQ(m_camera.WorldToScreenLength(100.0f), 0.0f);
    m_camera.ZoomAtPointer(1);
    EXPECT_TRUE(Finite(m_camera.GetTargetPos()));
    EXPECT_TRUE(std::isfinite(m_camera.GetTargetScale()));
}

TEST_F(WorldCameraTest, ResettingFitsTheWholeMapAroundThePoint)
{
    m_camera.Reset(vect2f(100, 150));
    // Extents 2 x max(100, 300) = 600 and 2 x max(150, 150) = 300:
    // 0.98 x min(1280 / 600, 720 / 300) = 0.98 x 2.1333.
    EXPECT_FLOAT_EQ(m_camera.GetScale(), 0.98f * 1280.0f / 600.0f);
    EXPECT_EQ(m_camera.GetScale(), m_camera.GetTargetScale());
    EXPECT_EQ(m_camera.GetPos(), vect2f(100, 150));
    EXPECT_EQ(m_camera.GetTargetPos(), vect2f(100, 150));
    EXPECT_FALSE(m_camera.GetMoveFlag());
    EXPECT_EQ(m_camera.GetSpeed(), 20.0f);

    // A tiny map would zoom past the limit; a huge one below it.
    auto tiny = MakeHeadlessWorld(61.0f, 61.0f);
    CWorldCamera& tinyCamera = CameraOf(*tiny);
    tinyCamera.SetScreenSize(4000, 4000);
    tinyCamera.Reset(vect2f(30.5f, 30.5f));
    EXPECT_EQ(tinyCamera.GetScale(), tinyCamera.GetMaxScale());
    m_camera.SetScreenSize(100, 100);
    m_camera.Reset(vect2f(0, 0));
    EXPECT_EQ(m_camera.GetScale(), m_camera.GetMinScale());
}

TEST_F(WorldCameraTest, CameraTargetsAreClampedToTheScaleLimits)
{
    const float low = m_camera.GetMinScale();
    const float high = m_camera.GetMaxScale();
    EXPECT_FLOAT_EQ(low, 1.8f);
    EXPECT_FLOAT_EQ(high, 15.0f);
    EXPECT_FLOAT_EQ(m_world->GetBaseSpriteScale(), 1.0f / 15.0f);
    m_camera.MoveTo(vect2f(5, 6), 100.0f, 7.0f, true);
    EXPECT_EQ(m_camera.GetTargetScale(), high);
    EXPECT_EQ(m_camera.GetTargetPos(), vect2f(5, 6));
    EXPECT_EQ(m_camera.GetSpeed(), 7.0f);
    EXPECT_TRUE(m_camera.GetMoveFlag());

    CTestEntity entity(m_world, vect2f(70, 80));
    m_camera.FocusOn(&entity);
    EXPECT_EQ(m_camera.GetTargetPos(), vect2f(70, 80));
    EXPECT_EQ(m_camera.GetTargetScale(), 10.0f);
    EXPECT_FALSE(m_camera.GetMoveFlag());

    m_camera.FitToRect(rectf(0, 128, 0, 36));
    EXPECT_EQ(m_camera.GetTargetPos(), vect2f(64, 18));
    EXPECT_FLOAT_EQ(m_camera.GetTargetScale(), 9.8f);
    // A rectangle of no size fits at the upper limit, never at infinity or NaN.
    m_camera.FitToRect(rectf(10, 10, 20, 20));
    EXPECT_EQ(m_camera.GetTargetScale(), high);
    m_camera.MoveTo(vect2f(), NAN, 20.0f, false);
    EXPECT_EQ(m_camera.GetTargetScale(), high);
}

TEST_F(WorldCameraTest, ZoomingKeepsThePointUnderThePointerAndTellsTheBus)
{
    m_camera.Set(vect2f(200, 150), 2.0f);
    m_camera.MoveTo(vect2f(200, 150), 2.0f, 20.0f, true);
    m_camera.SetMousePosition(740, 460); // 100 pixels right of and above the centre
    const vect2f pointer = m_camera.ScreenToWorld(740, 460);
    EXPECT_EQ(pointer, vect2f(250, 200));

    m_camera.ZoomAtPointer(2);
    EXPECT_FLOAT_EQ(m_camera.GetTargetScale(), 2.0f * 1.5625f);
    // Once the camera arrives, the same pixel shows the same point.
    m_camera.Set(m_camera.GetTargetPos(), m_camera.GetTargetScale());
    const vect2f after = m_camera.ScreenToWorld(740, 460);
    EXPECT_NEAR(after.x, 250.0f, 1e-3f);
    EXPECT_NEAR(after.y, 200.0f, 1e-3f);
    EXPECT_FALSE(m_camera.GetMoveFlag());
    ASSERT_EQ(m_notices.notices.size(), 1u);
    EXPECT_EQ(m_notices.notices[0].type, NT_MAP_ZOOM);
    EXPECT_EQ(m_notices.notices[0].text, "in");
    EXPECT_EQ(m_notices.notices[0].position, m_camera.GetTargetPos());

    m_camera.ZoomAtPointer(-1);
    EXPECT_EQ(m_notices.notices.back().text, "out");
    m_camera.ZoomAtPointer(0);
    EXPECT_EQ(m_notices.notices.size(), 2u);
    // The camera's centre is kept on the map's rectangle, whatever its view
    // (640 x 360 units here, larger than the 400 x 300 map) shows around it.
    m_camera.Set(vect2f(-50, 900), 2.0f);
    m_camera.ZoomAtPointer(1);
    EXPECT_EQ(m_camera.GetPos(), vect2f(0, 300));
    // Close up the rule is the same: the centre may stand on a side.
    m_camera.Set(vect2f(450, -20), 15.0f);
    m_camera.ZoomAtPointer(-1);
    EXPECT_EQ(m_camera.GetPos(), vect2f(400, 0));
}
