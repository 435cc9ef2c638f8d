#include "effects/FlameTrail.h"
#include "effects/PlasmaTrail.h"
#include "effects/RibbonTrail.h"

#include "EffectTestSupport.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

// A level with a projectile stand-in that the test moves by hand.
class TrailTest : public ::testing::Test
{
protected:
    TrailTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game))
    {
        CRandomGenerator::GetInstance().Seed(104);
        owner = new CTestEntity(&world, vect2f(50, 50), 0.3f);
        owner->SetVel(vect2f(60, 0));
        world.AddEntity(owner, true);
    }

    // Kills the owner and lets the world remove it.
    void RemoveOwner()
    {
        owner->Kill();
        SimulateWorld(*game, kStep);
        ASSERT_FALSE(IsInWorld(*game, owner));
    }

    // Steps the world until the entity has left it; the ms that took, or -1
    // after the limit.
    int MsUntilRemoved(const CEntity* entity, int limitMs)
    {
        for (int t = kStep; t <= limitMs; t += kStep)
        {
            SimulateWorld(*game, kStep);
            if (!IsInWorld(*game, entity) && !IsPending(entity))
                return t;
        }
        return -1;
    }
    bool IsPending(const CEntity* entity)
    {
        for (const CEntity* e : PendingEntitiesOf(*game))
            if (e == entity)
                return true;
        return false;
    }

    HeadlessWorld game;
    IEntityWorld& world;
    CTestEntity* owner = nullptr;
};
} // namespace

// Puffs come by distance covered, thinned by the detail: none while the
// grenade stands still however long, one per 0.3 units at full detail.
TEST_F(TrailTest, PlasmaPuffsFollowTheDistanceCovered)
{
    const struct
    {
        float detail;
        int perHundredths;
    } cases[] = {{1.0f, 100}, {0.5f, 153}, {0.0f, 333}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.detail);
        CDetailScope detail(c.detail);
        EXPECT_EQ(CPlasmaTrail::CreditPerPuff(c.detail), c.perHundredths);
        owner->SetPos(vect2f(50, 50));
        CPlasmaTrail trail(&world, owner->GetPos(), owner->GetVel());
        trail.SetOwner(owner->GetHandleKey());
        for (int i = 0; i < 50; ++i)
            trail.Update(kStep);
        EXPECT_EQ(trail.GetParticles().GetSize(), 0u) << "standing still";
        // 30 units in 1.5-unit steps (short enough that no puff dies).
        int made = 0;
        for (int i = 0; i < 20; ++i)
        {
            owner->SetPos(owner->GetPos() + vect2f(1.5f, 0));
            const size_t before = trail.GetParticles().GetSize();
            trail.Update(1);
            made += static_cast<int>(trail.GetParticles().GetSize() - before);
        }
        EXPECT_NEAR(made, 10000 / c.perHundredths, 1) << "100 puffs' worth of credit";
        EXPECT_EQ(trail.GetPos().x, owner->GetPos().x) << "it rides on its grenade";
        // Normalised with the fast inverse square root, good to 0.2 %.
        EXPECT_NEAR(trail.GetVel().x, 80.0f, 0.16f);
    }
}

// The puffs of one step lie back along the path of that step, within the
// puff offset of it.
TEST_F(TrailTest, PlasmaPuffsSpreadBackAlongTheStep)
{
    CPlasmaTrail trail(&world, owner->GetPos(), owner->GetVel());
    trail.SetOwner(owner->GetHandleKey());
    owner->SetPos(vect2f(53, 50));
    trail.Update(1);
    ASSERT_GE(trail.GetParticles().GetSize(), 9u);
    for (size_t i = 0; i < trail.GetParticles().GetSize(); ++i)
    {
        const CParticle& p = trail.GetParticles()[i];
        EXPECT_GE(p.position.x, 50.0f - 0.21f);
        EXPECT_LE(p.position.x, 53.0f + 0.21f);
        EXPECT_NEAR(p.position.y, 50.0f, 0.21f);
        EXPECT_FLOAT_EQ(LifeOf(p), 350.0f);
    }
}

// The grenade's removal stops the trail at once; it ends with its last puff.
TEST_F(TrailTest, AnOrphanedPlasmaTrailEndsWithItsLastPuff)
{
    auto* trail = new CPlasmaTrail(&world, owner->GetPos(), owner->GetVel());
    trail->SetOwner(owner->GetHandleKey());
    world.AddEntity(trail, false);
    MergePendingEntitiesOf(*game);
    owner->SetPos(vect2f(55, 50));
    SimulateWorld(*game, kStep);
    ASSERT_GT(trail->GetParticles().GetSize(), 0u);
    RemoveOwner();
    EXPECT_EQ(trail->GetOwnerKey(), 0);
    EXPECT_EQ(trail->GetVel().x, 0.0f);
    const size_t left = trail->GetParticles().GetSize();
    SimulateWorld(*game, kStep);
    EXPECT_LE(trail->GetParticles().GetSize(), left) << "no new puff";
    const int ms = MsUntilRemoved(trail, 1000);
    EXPECT_GT(ms, 250);
    EXPECT_LE(ms, 350 + kStep);
}

TEST(FlameTrailShareTest, PuffsInheritLessNearTheTarget)
{
    const struct
    {
        float length, speed, share;
    } cases[] = {
        {36.0f, 80.0f, 0.2f * 36.0f / 3600.15f},
        {3600.0f, 80.0f, 0.2f * 3600.0f / 3600.15f},
        {5000.0f, 80.0f, 0.2f},
        {0.0f, 80.0f, 0.0f},
        {100.0f, 0.0f, 0.2f * 100.0f / 400.15f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CFlameTrail::InheritedShare(c.length, c.speed), c.share)
            << c.length << " " << c.speed;
}

TEST_F(TrailTest, AFlameTrailPuffsByDistanceAndStopsWithItsGrenade)
{
    auto* trail = new CFlameTrail(&world, owner->GetPos(), owner->GetVel());
    trail->SetFollowed(owner->GetHandleKey())->SetLength(40.0f);
    world.AddEntity(trail, false);
    MergePendingEntitiesOf(*game);
    // Stepped by hand while the test moves the grenade.
    for (int i = 0; i < 50; ++i)
        trail->Update(1);
    EXPECT_EQ(trail->GetParticles().GetSize(), 0u) << "standing still";
    // The first ms at the launch speed (60), then at the following speed (80).
    EXPECT_NEAR(trail->GetRemainingLength(), 40.0f - 0.06f - 49 * 0.08f, 1e-3f)
        << "it counts down by its speed";
    // 6 units at full detail: 20 puffs (4 quarter-puffs each per 0.3 units).
    for (int i = 0; i < 4; ++i)
    {
        owner->SetPos(owner->GetPos() + vect2f(1.5f, 0));
        trail->Update(1);
    }
    EXPECT_NEAR(static_cast<int>(trail->GetParticles().GetSize()), 20, 1);
    EXPECT_EQ(trail->GetPos().x, owner->GetPos().x);

    // Killed in this step, the grenade is still in the world until its end:
    // the trail follows it there and puffs along the way.
    const size_t before = trail->GetParticles().GetSize();
    owner->SetPos(owner->GetPos() + vect2f(1.5f, 0));
    owner->Kill();
    trail->Update(1);
    EXPECT_EQ(trail->GetPos().x, owner->GetPos().x);
    EXPECT_GT(trail->GetParticles().GetSize(), before);
    EXPECT_EQ(trail->GetFollowedKey(), owner->GetHandleKey());

    SimulateWorld(*game, 1);
    ASSERT_FALSE(IsInWorld(*game, owner));
    trail->Update(1);
    EXPECT_EQ(trail->GetFollowedKey(), 0);
    const size_t left = trail->GetParticles().GetSize();
    SimulateWorld(*game, 1);
    EXPECT_LE(trail->GetParticles().GetSize(), left) << "no new puff";
    const int ms = MsUntilRemoved(trail, 2000);
    EXPECT_GT(ms, 0) << "gone once its puffs have faded";
    EXPECT_LE(ms, 900 + kStep);
}

// Straight flight keeps the first point, one every few units and the newest.
TEST_F(TrailTest, AStraightRibbonKeepsAPointEveryFewUnits)
{
    CRibbonTrail ribbon(&world, owner);
    for (int i = 0; i < 40; ++i)
    {
        owner->SetPos(owner->GetPos() + vect2f(1.0f, 0));
        ribbon.Update(kStep);
    }
    const auto& points = ribbon.GetPoints();
    ASSERT_GE(points.size(), 8u);
    ASSERT_LE(points.size(), 12u);
    EXPECT_NEAR(points.front().position.x, 50.0f, 0.11f) << "the first point stays";
    EXPECT_NEAR(points.back().position.x, 90.0f, 0.11f) << "the newest is where the spike is";
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const float gap = points[i].position.x - points[i - 1].position.x;
        EXPECT_GT(gap, 3.5f) << i;
        EXPECT_LT(gap, 5.5f) << i;
    }
    EXPECT_NEAR(ribbon.GetScroll(), -40 * kStep * 3.0f / 1000.0f, 1e-4f);
}

// A bend keeps its corner even when the legs are short.
TEST_F(TrailTest, ARibbonKeepsItsCorners)
{
    CRibbonTrail ribbon(&world, owner);
    owner->SetPos(vect2f(52, 50));
    ribbon.Update(kStep);
    owner->SetPos(vect2f(52, 52));
    ribbon.Update(kStep);
    EXPECT_EQ(ribbon.GetPoints().size(), 3u);
}

// A spike killed in this step is still in the world until the step ends:
// the ribbon marks where it was. Once the world has removed it, it is gone.
TEST_F(TrailTest, ARibbonMarksASpikeUntilTheWorldRemovesIt)
{
    CRibbonTrail ribbon(&world, owner);
    MergePendingEntitiesOf(*game);
    owner->SetPos(vect2f(60, 50));
    owner->Kill();
    ribbon.Update(kStep);
    ASSERT_EQ(ribbon.GetPoints().size(), 2u);
    EXPECT_NEAR(ribbon.GetPoints().back().position.x, 60.0f, 0.11f);

    SimulateWorld(*game, kStep);
    ASSERT_FALSE(IsInWorld(*game, owner));
    ribbon.Update(kStep);
    EXPECT_EQ(ribbon.GetPoints().size(), 2u);
}

// Width swells over half a second and narrows again; the ends are clear.
TEST(RibbonPointTest, WidthSwellsAndNarrowsOverASecond)
{
    const struct
    {
        int left;
        float halfWidth;
    } cases[] = {{1000, 0.0f}, {750, 0.75f}, {500, 1.0f}, {250, 0.75f}, {0, 0.0f}};
    for (const auto& c : cases)
    {
        CRibbonTrail::Point point;
        point.widthLeft = c.left;
        EXPECT_FLOAT_EQ(CRibbonTrail::HalfWidth(point), c.halfWidth) << c.left;
    }
}

// Once its spike is gone the ribbon adds nothing and ends when every point
// has faded: within a second. Its culling circle only ever grows.
TEST_F(TrailTest, ARibbonFadesOutAfterItsSpike)
{
    auto* ribbon = new CRibbonTrail(&world, owner);
    world.AddEntity(ribbon, false);
    MergePendingEntitiesOf(*game);
    EXPECT_FLOAT_EQ(ribbon->GetCullRadius(), 1.0f);
    float cull = ribbon->GetCullRadius();
    for (int i = 0; i < 20; ++i)
    {
        owner->SetPos(owner->GetPos() + vect2f(1.0f, 0.5f));
        SimulateWorld(*game, kStep);
        EXPECT_GE(ribbon->GetCullRadius(), cull);
        cull = ribbon->GetCullRadius();
    }
    EXPECT_GT(cull, 20.0f) << "reaches the newest point with a margin";
    EXPECT_EQ(ribbon->AlphaOf(0), 0.0f);
    EXPECT_EQ(ribbon->AlphaOf(ribbon->GetPoints().size() - 1), 0.0f);
    EXPECT_GT(ribbon->AlphaOf(1), 0.0f);

    RemoveOwner();
    const size_t points = ribbon->GetPoints().size();
    SimulateWorld(*game, kStep);
    EXPECT_EQ(ribbon->GetPoints().size(), points) << "no point after the spike";
    const int ms = MsUntilRemoved(ribbon, 2000);
    EXPECT_GT(ms, 0);
    EXPECT_LE(ms, 1000);
}
