// What a player sees of a bone wall: it grows out of the floor, then stands
// whole and crumbles frame by frame as it is hurt.

#include "alien/Bulwark.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 320;
// Pixels per world unit in the picture.
constexpr float kZoom = 30.0f;
const vect2f kCentre(100.0f, 100.0f);

class BulwarkLookTest : public CGameLookTest
{
protected:
    BulwarkLookTest() : CGameLookTest(kWidth, kHeight) {}
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }

    CBulwark* AddWall(const vect2f& pos)
    {
        auto* wall = new CBulwark(&EntitiesOf(*m_world), pos);
        // Upright, so the frames compare pixel for pixel.
        wall->SetAngle(0.0f);
        EntitiesOf(*m_world).AddEntity(wall, true);
        MergePendingEntitiesOf(*m_world);
        return wall;
    }

    // The walls on a dark floor, the centre of the map in the middle of the
    // picture.
    void Draw(std::initializer_list<CBulwark*> walls)
    {
        m_gl.ResetState(0.12f, 0.12f, 0.14f, 1.0f);
        glPushMatrix();
        glTranslatef(kWidth / 2.0f, kHeight / 2.0f, 0.0f);
        glScalef(kZoom, kZoom, 1.0f);
        glTranslatef(-kCentre.x, -kCentre.y, 0.0f);
        for (CBulwark* wall : walls)
        {
            wall->DrawShadow();
            wall->Draw();
        }
        glPopMatrix();
    }
    // Bone-coloured pixels (light, warm) in the square of the wall at pos.
    int CountBone(const vect2f& pos)
    {
        const int x = static_cast<int>(kWidth / 2.0f + (pos.x - kCentre.x) * kZoom);
        const int y = static_cast<int>(kHeight / 2.0f + (pos.y - kCentre.y) * kZoom);
        const int half = static_cast<int>(4.0f * kZoom);
        int bone = 0;
        for (int py = y - half; py < y + half; py += 2)
            for (int px = x - half; px < x + half; px += 2)
            {
                if (px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                const CGLTestContext::Pixel p = m_gl.ReadPixel(px, py);
                if (p.r > 170 && p.g > 150 && p.r > p.b + 15)
                    ++bone;
            }
        return bone;
    }

    HeadlessWorld m_world;
};

TEST_F(BulwarkLookTest, GrowsOutOfTheFloorAndCrumblesAsItIsHurt)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f);
    const vect2f left = kCentre - vect2f(10.0f, 0.0f);
    const vect2f right = kCentre + vect2f(10.0f, 0.0f);
    CBulwark* grown = AddWall(kCentre);
    CBulwark* broken = AddWall(right);
    ASSERT_TRUE(grown->GetAnimationPlayer().HasFrames()) << "the wall's drawings are in the atlases";

    Draw({grown});
    const int sprouting = CountBone(kCentre);
    EXPECT_GT(sprouting, 0) << "it shows as soon as it is raised";

    for (int step = 0; step < 100 && !grown->GetIsGrown(); ++step)
        SimulateWorld(*m_world, 16);
    ASSERT_TRUE(grown->GetIsGrown());
    ASSERT_TRUE(broken->GetIsGrown());
    Draw({grown});
    const int whole = CountBone(kCentre);
    EXPECT_GT(whole, sprouting + sprouting / 2) << "grown it stands far larger";

    // Four fifths of its strength gone: the last, broken frame.
    broken->Damage(CBulwark::kFullStrengthHitPoints * 4 / 5, DT_STASIS, 0, vect2f());
    SimulateWorld(*m_world, 16);
    Draw({broken});
    const int crumbled = CountBone(right);
    EXPECT_LT(crumbled, whole * 9 / 10) << "it has lost pieces";
    EXPECT_GT(crumbled, whole / 3) << "but still stands";
    // A frozen frame: stepping on leaves the picture as it is.
    SimulateWorld(*m_world, 500);
    Draw({broken});
    EXPECT_EQ(CountBone(right), crumbled);

    // Side by side for the eye: sprouting, whole and broken.
    CBulwark* fresh = AddWall(left);
    fresh->SetAngle(0.0f);
    Draw({fresh, grown, broken});
    m_gl.SaveScreenshotIfAsked("KRELVANE_BULWARK_LOOK_SCREENSHOT");
}
} // namespace
