#include "support/HeadlessWorld.h"
#include "world/WorldCamera.h"
#include "world/WorldTestSupport.h"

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
    WorldCameraTest() : m_world(MakeHeadlessWorld(400.0f, 300.0f)) { m_notices.Listen(*m_world); }

    std::unique_ptr<CGameWorld> m_world;
    CRecordingNotifications m_notices;
};
} // namespace

TEST_F(WorldCameraTest, ScreenAndWorldConvertBothWays)
{
    m_world->GetCamera().Set(vect2f(100, 50), 4.0f);
    EXPECT_EQ(m_world->GetCamera().ScreenToWorld(640, 360), vect2f(100, 50));
    EXPECT_EQ(m_world->GetCamera().ScreenToWorld(660, 340), vect2f(105, 45));
    EXPECT_EQ(m_world->GetCamera().WorldToScreen(vect2f(105, 45)), vect2f(660, 340));
    const rectf view = m_world->GetCamera().GetViewRect();
    EXPECT_FLOAT_EQ(view.minX, 100 - 160.0f);
    EXPECT_FLOAT_EQ(view.maxX, 100 + 160.0f);
    EXPECT_FLOAT_EQ(view.minY, 50 - 90.0f);
    EXPECT_FLOAT_EQ(view.maxY, 50 + 90.0f);
    EXPECT_FLOAT_EQ(m_world->GetCamera().ScreenToWorldLength(8.0f), 2.0f);
    EXPECT_FLOAT_EQ(m_world->GetCamera().WorldToScreenLength(2.0f), 8.0f);
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetInvScale(), 0.25f);
    // An odd screen size halves by integer division.
    m_world->GetCamera().SetScreenSize(1281, 721);
    EXPECT_EQ(m_world->GetCamera().ScreenToWorld(640, 360), vect2f(100, 50));
}

TEST_F(WorldCameraTest, AZeroScaleKeepsEveryConversionFinite)
{
    m_world->GetCamera().Set(vect2f(10, 20), 0.0f);
    EXPECT_EQ(m_world->GetCamera().GetInvScale(), 0.0f);
    EXPECT_EQ(m_world->GetCamera().ScreenToWorld(0, 0), vect2f(10, 20));
    EXPECT_TRUE(Finite(m_world->GetCamera().WorldToScreen(vect2f(3, 4))));
    const rectf view = m_world->GetCamera().GetViewRect();
    EXPECT_TRUE(Finite(vect2f(view.minX, view.maxY)));
    EXPECT_EQ(m_world->GetCamera().ScreenToWorldLength(100.0f), 0.0f);
    EXPECT_EQ(m_world->GetCamera().WorldToScreenLength(100.0f), 0.0f);
    m_world->GetCamera().ZoomAtPointer(1);
    EXPECT_TRUE(Finite(m_world->GetCamera().GetTargetPos()));
    EXPECT_TRUE(std::isfinite(m_world->GetCamera().GetTargetScale()));
}

TEST_F(WorldCameraTest, ResettingFitsTheWholeMapAroundThePoint)
{
    m_world->GetCamera().Reset(vect2f(100, 150));
    // Extents 2 x max(100, 300) = 600 and 2 x max(150, 150) = 300:
    // 0.98 x min(1280 / 600, 720 / 300) = 0.98 x 2.1333.
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetScale(), 0.98f * 1280.0f / 600.0f);
    EXPECT_EQ(m_world->GetCamera().GetScale(), m_world->GetCamera().GetTargetScale());
    EXPECT_EQ(m_world->GetCamera().GetPos(), vect2f(100, 150));
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(100, 150));
    EXPECT_FALSE(m_world->GetCamera().GetMoveFlag());
    EXPECT_EQ(m_world->GetCamera().GetSpeed(), 20.0f);

    // A tiny map would zoom past the limit; a huge one below it.
    auto tiny = MakeHeadlessWorld(61.0f, 61.0f);
    tiny->GetCamera().SetScreenSize(4000, 4000);
    tiny->GetCamera().Reset(vect2f(30.5f, 30.5f));
    EXPECT_EQ(tiny->GetCamera().GetScale(), tiny->GetCamera().GetMaxScale());
    m_world->GetCamera().SetScreenSize(100, 100);
    m_world->GetCamera().Reset(vect2f(0, 0));
    EXPECT_EQ(m_world->GetCamera().GetScale(), m_world->GetCamera().GetMinScale());
}

TEST_F(WorldCameraTest, CameraTargetsAreClampedToTheScaleLimits)
{
    const float low = m_world->GetCamera().GetMinScale();
    const float high = m_world->GetCamera().GetMaxScale();
    EXPECT_FLOAT_EQ(low, 1.8f);
    EXPECT_FLOAT_EQ(high, 15.0f);
    EXPECT_FLOAT_EQ(m_world->GetBaseSpriteScale(), 1.0f / 15.0f);
    m_world->GetCamera().MoveTo(vect2f(5, 6), 100.0f, 7.0f, true);
    EXPECT_EQ(m_world->GetCamera().GetTargetScale(), high);
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(5, 6));
    EXPECT_EQ(m_world->GetCamera().GetSpeed(), 7.0f);
    EXPECT_TRUE(m_world->GetCamera().GetMoveFlag());

    CTestEntity entity(m_world.get(), vect2f(70, 80));
    m_world->GetCamera().FocusOn(&entity);
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(70, 80));
    EXPECT_EQ(m_world->GetCamera().GetTargetScale(), 10.0f);
    EXPECT_FALSE(m_world->GetCamera().GetMoveFlag());

    m_world->GetCamera().FitToRect(rectf(0, 128, 0, 36));
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(64, 18));
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetTargetScale(), 9.8f);
    // A rectangle of no size fits at the upper limit, never at infinity or NaN.
    m_world->GetCamera().FitToRect(rectf(10, 10, 20, 20));
    EXPECT_EQ(m_world->GetCamera().GetTargetScale(), high);
    m_world->GetCamera().MoveTo(vect2f(), NAN, 20.0f, false);
    EXPECT_EQ(m_world->GetCamera().GetTargetScale(), high);
}

TEST_F(WorldCameraTest, ZoomingKeepsThePointUnderThePointerAndTellsTheBus)
{
    m_world->GetCamera().Set(vect2f(200, 150), 2.0f);
    m_world->GetCamera().MoveTo(vect2f(200, 150), 2.0f, 20.0f, true);
    m_world->GetCamera().SetMousePosition(740, 460); // 100 pixels right of and above the centre
    const vect2f pointer = m_world->GetCamera().ScreenToWorld(740, 460);
    EXPECT_EQ(pointer, vect2f(250, 200));

    m_world->GetCamera().ZoomAtPointer(2);
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetTargetScale(), 2.0f * 1.5625f);
    // Once the camera arrives, the same pixel shows the same point.
    m_world->GetCamera().Set(m_world->GetCamera().GetTargetPos(), m_world->GetCamera().GetTargetScale());
    const vect2f after = m_world->GetCamera().ScreenToWorld(740, 460);
    EXPECT_NEAR(after.x, 250.0f, 1e-3f);
    EXPECT_NEAR(after.y, 200.0f, 1e-3f);
    EXPECT_FALSE(m_world->GetCamera().GetMoveFlag());
    ASSERT_EQ(m_notices.notices.size(), 1u);
    EXPECT_EQ(m_notices.notices[0].type, NT_MAP_ZOOM);
    EXPECT_EQ(m_notices.notices[0].text, "in");
    EXPECT_EQ(m_notices.notices[0].position, m_world->GetCamera().GetTargetPos());

    m_world->GetCamera().ZoomAtPointer(-1);
    EXPECT_EQ(m_notices.notices.back().text, "out");
    m_world->GetCamera().ZoomAtPointer(0);
    EXPECT_EQ(m_notices.notices.size(), 2u);
    // The camera itself is kept on the map.
    m_world->GetCamera().Set(vect2f(-50, 900), 2.0f);
    m_world->GetCamera().ZoomAtPointer(1);
    EXPECT_EQ(m_world->GetCamera().GetPos(), vect2f(0, 300));
}
