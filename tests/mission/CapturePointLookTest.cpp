#include "engine/ConstantManager.h"
#include "mission/CapturePoint.h"
#include "render/GL.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "support/fakes/FakeMarineUpgradeManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int kSize = 200;
constexpr float kPixelsPerUnit = 15.0f;

// A capture point drawn with the game's art at the centre of the picture,
// at the camera's closest zoom, where one drawing unit is one pixel.
class CapturePointLookTest : public CWorldLookTest
{
protected:
    CapturePointLookTest() : CWorldLookTest(kSize, kSize, kPixelsPerUnit) {}
    void SetUp() override
    {
        CWorldLookTest::SetUp();
        // No research: a marine point raises no bunker, which would hide the lock.
        m_world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                    Attach<IMarineUpgradeManager>(&m_upgrades));
        SetGamePhaseOf(*m_world, GS_RUNNING);
    }
    void DrawPoint(CCapturePoint* point) { Draw({point}, {0.1f, 0.1f, 0.1f}, false); }
    // Yellow: the lock's body, left of its keyhole.
    bool LockShown()
    {
        const CGLTestContext::Pixel pixel = m_gl.ReadPixel(kSize / 2 - 12, kSize / 2 - 15);
        return pixel.r > 180 && pixel.g > 140 && pixel.b < 120;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    // Outlives the world: the fixture's TearDown drops the world first.
    CFakeMarineUpgradeManager m_upgrades;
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

namespace
{
constexpr int kRingSize = 480;
constexpr float kRingZoom = 16.0f;

// An alien point with its hive and its ring of towers, drawn with the
// game's art as the level draws them: floor, then the point, the hive and
// the towers.
class CapturePointRingLookTest : public CWorldLookTest
{
protected:
    CapturePointRingLookTest() : CWorldLookTest(kRingSize, kRingSize, kRingZoom) {}
    void Draw(CCapturePoint* point)
    {
        std::vector<CEntity*> drawn{point, point->GetHive()};
        for (int slot = 0; slot < point->GetTowerRing().GetTowerCount(); ++slot)
            drawn.push_back(point->GetTowerRing().GetInSlot(slot));
        CWorldLookTest::Draw(drawn);
    }
    // Pixels of the square of half side `half` units at pos unlike the floor.
    int Drawn(const vect2f& pos, float half)
    {
        return Count(pos, half,
                     [](const Pixel& p)
                     { return std::abs(p.r - 31) + std::abs(p.g - 31) + std::abs(p.b - 36) > 30; });
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
};
} // namespace

TEST_F(CapturePointRingLookTest, AnAlienPointStandsInsideItsRingOfTowers)
{
    m_world = MakeHeadlessWorld();
    SetGamePhaseOf(*m_world, GS_RUNNING);
    IEntityWorld& entities = EntitiesOf(*m_world);
    auto* point = new CCapturePoint(&entities, vect2f(100.0f, 100.0f));
    point->GetTowerRing().SetTowerCount(8);
    entities.AddEntity(point, true);
    point->UpgradeHiveTo(3);
    point->SetTowerRatioKind(2);
    point->SpawnMissingTowers();
    MergePendingEntitiesOf(*m_world);
    ASSERT_NE(point->GetHive(), nullptr);

    Draw(point);
    m_gl.SaveScreenshotIfAsked("KRELVANE_POINT_RING_SCREENSHOT");
    // Every tower shows where its slot put it, and the ground between the
    // ring and the hive stays bare.
    for (int slot = 0; slot < 8; ++slot)
    {
        const CEntity* tower = point->GetTowerRing().GetInSlot(slot);
        ASSERT_NE(tower, nullptr) << slot;
        EXPECT_GT(Drawn(tower->GetPos(), 0.5f), 100) << slot;
    }
    const vect2f between = point->GetTowerRing().GetInSlot(0)->GetPos() * 0.55f + point->GetPos() * 0.45f;
    EXPECT_LT(Drawn(between, 0.3f), 10);
}
