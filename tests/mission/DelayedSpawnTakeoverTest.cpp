#include "mission/CapturePoint.h"
#include "mission/DelayedSpawnTakeover.h"
#include "render/GL.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/RoleIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A marine point of a running level, a marker on it, and fakes that see
// the explosion and the marines' count of points.
class DelayedSpawnTakeoverTest : public ::testing::Test
{
protected:
    DelayedSpawnTakeoverTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMutationManager>(&mutations), Attach<IEffectSpawner>(&effects)}))),
          entities(EntitiesOf(*world))
    {
        SetGamePhaseOf(*world, GS_RUNNING);
        point = new CCapturePoint(&entities, vect2f(100.0f, 80.0f));
        point->GetTowerRing().SetTowerCount(0);
        point->SetOwnerLevel(0);
        entities.AddEntity(point, true);
        mutations.pointsHeld = 1;
        marker = new CDelayedSpawnTakeover(&entities, point);
        entities.AddEntity(marker, false);
        MergePendingEntitiesOf(*world);
    }
    ~DelayedSpawnTakeoverTest() override { SetGamePhaseOf(*world, GS_LOST); }

    CFakeMutationManager mutations;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    IEntityWorld& entities;
    CCapturePoint* point = nullptr;
    CDelayedSpawnTakeover* marker = nullptr;
};
} // namespace

TEST_F(DelayedSpawnTakeoverTest, TheMarkerStandsOnThePointAsAnAlienDisc)
{
    EXPECT_EQ(marker->GetPos(), point->GetPos());
    EXPECT_EQ(marker->GetRadius(), 6.0f);
    EXPECT_EQ(marker->GetSelectionRadius(), 6.6f);
    EXPECT_EQ(marker->GetTeam(), TEAM_RED);
}

TEST_F(DelayedSpawnTakeoverTest, TenSecondsLaterThePointBurstsIntoAFullAlienBase)
{
    marker->Update(4000);
    marker->Update(4000);
    EXPECT_TRUE(point->IsLocked());
    EXPECT_FALSE(marker->GetIsDead());

    marker->Update(2000);
    EXPECT_EQ(marker->GetRemaining(), 0);
    EXPECT_TRUE(marker->GetIsDead());
    EXPECT_EQ(point->GetOwnerLevel(), entities.GetMaxHiveLevel()) << "max " << entities.GetMaxHiveLevel();
    ASSERT_NE(point->GetHive(), nullptr);
    EXPECT_TRUE(point->GetIsSpecial());
    EXPECT_EQ(mutations.pointsHeld, 0);
    EXPECT_FALSE(entities.GetRoles().Has(ER_HELD_POINT, point));
    // The big wave, staying put.
    EXPECT_EQ(point->GetSpawnAmount(), 150);
    EXPECT_EQ(point->GetSpawnRate(), 750.0f);
    EXPECT_EQ(point->GetWaves().GetKind(), 0);
    EXPECT_TRUE(point->GetWaves().GetPath().IsEmpty());
    ASSERT_EQ(effects.flashes[FK_PHYSICAL_EXPLOSION].size(), 1u);
    EXPECT_EQ(effects.flashes[FK_PHYSICAL_EXPLOSION][0].position, point->GetPos());
    EXPECT_EQ(effects.flashes[FK_PHYSICAL_EXPLOSION][0].scale, 6.0f);
}

// The takeover runs whoever holds the point when the countdown ends: on a
// point the aliens took back meanwhile it still counts a loss.
TEST_F(DelayedSpawnTakeoverTest, OnAPointTheAliensHoldAlreadyTheTakeoverStillCountsALoss)
{
    point->SetOwnerLevel(1);
    marker->Update(10000);
    EXPECT_TRUE(marker->GetIsDead());
    EXPECT_EQ(point->GetOwnerLevel(), entities.GetMaxHiveLevel());
    EXPECT_EQ(mutations.pointsHeld, 0);
}

TEST_F(DelayedSpawnTakeoverTest, TheCountdownEndsOnlyAtABoundReachedByAStep)
{
    struct Case
    {
        const char* name;
        std::vector<int> steps;
        bool ended;
        int remaining;
    };
    const Case cases[] = {
        {"short of the end", {9999}, false, 1},
        {"an overshoot stops at zero", {9000, 5000}, true, 0},
        {"a still step at zero left does not end it", {10000 - 1, 0}, false, 1},
        {"backwards to the full delay", {-1}, true, 10000},
        {"backwards but short of it", {3000, -2000}, false, 9000},
    };
    for (const Case& c : cases)
    {
        auto* mine = new CDelayedSpawnTakeover(&entities, point);
        entities.AddEntity(mine, false);
        for (int step : c.steps)
            mine->Update(step);
        EXPECT_EQ(mine->GetIsDead(), c.ended) << c.name;
        EXPECT_EQ(mine->GetRemaining(), c.remaining) << c.name;
        mine->Kill();
    }
}

TEST_F(DelayedSpawnTakeoverTest, AMarkerWhosePointWentOnlyRemovesItself)
{
    point->Kill();
    // The world's step removes the point (and counts down the marker).
    StepWorld(*world, 16);
    marker->Update(10000);
    EXPECT_TRUE(marker->GetIsDead());
    EXPECT_TRUE(effects.flashes[FK_PHYSICAL_EXPLOSION].empty());
    EXPECT_EQ(mutations.pointsHeld, 1);
}

TEST(DelayedSpawnTakeoverPulse, TheDiscPulsesTenTimesWhileItsLowFades)
{
    struct Case
    {
        int remaining;
        float alpha;
    };
    const Case cases[] = {
        {10000, 0.5f},  {12000, 0.5f}, {9500, 0.5f * 0.95f}, {7500, 0.375f}, {5000, 0.5f},
        {2500, 0.125f}, {0, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CDelayedSpawnTakeover::GetDiscAlpha(c.remaining), c.alpha, 1e-4f) << c.remaining;
}

namespace
{
constexpr int kSize = 64;

class DelayedSpawnTakeoverLookTest : public CWorldLookTest
{
protected:
    // The marker at the picture's centre, 4 pixels a unit: its disc spans
    // 48 pixels on black.
    DelayedSpawnTakeoverLookTest() : CWorldLookTest(kSize, kSize, 4.0f) {}
    void SetUp() override
    {
        CWorldLookTest::SetUp();
        MakeRunningWorld();
    }
    // On a grey floor, which shows through the disc as far as its alpha lets it.
    void Draw(CEntity* marker) { CWorldLookTest::Draw({marker}, {kGrey, kGrey, kGrey}, false); }
    static constexpr float kGrey = 0.4f;
};
} // namespace

// The disc's colour is (0.2, 0.8, 0.2) at the pulse's alpha; the world
// blends it with (one, one minus source alpha), so the floor shows through
// by 1 - alpha and more of it at the pulse's lows.
TEST_F(DelayedSpawnTakeoverLookTest, AGreenDiscCoversThePointAndLetsTheFloorThroughAtItsLows)
{
    IEntityWorld& entities = EntitiesOf(*m_world);
    auto* point = new CCapturePoint(&entities, vect2f(100.0f, 100.0f));
    entities.AddEntity(point, true);
    auto* marker = new CDelayedSpawnTakeover(&entities, point);
    entities.AddEntity(marker, false);

    Draw(marker);
    const CGLTestContext::Pixel full = m_gl.ReadPixel(kSize / 2 + 20, kSize / 2);
    EXPECT_EQ(full.g, 255) << "0.8 and half the floor's 0.4";
    EXPECT_NEAR(full.r, (0.2f + kGrey * 0.5f) * 255.0f, 3.0f);
    EXPECT_NEAR(full.b, (0.2f + kGrey * 0.5f) * 255.0f, 3.0f);
    // Outside the disc, the floor.
    EXPECT_NEAR(m_gl.ReadPixel(kSize / 2 + 28, kSize / 2).g, kGrey * 255.0f, 3.0f);

    // At 7500 ms alpha is a quarter of 0.5.
    marker->Update(7500);
    Draw(marker);
    const CGLTestContext::Pixel low = m_gl.ReadPixel(kSize / 2, kSize / 2);
    EXPECT_NEAR(low.r, (0.2f + kGrey * (1.0f - 0.125f)) * 255.0f, 3.0f);
    EXPECT_EQ(low.g, 255);
    m_gl.SaveScreenshotIfAsked("KRELVANE_TAKEOVER_SCREENSHOT");
}
