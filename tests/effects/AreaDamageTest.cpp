#include "effects/EffectSpawning.h"

#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A shootable target of mass 1 that records the hits it was offered and may
// refuse them (as an immunity does).
class CTarget : public CTestEntity
{
public:
    CTarget(IEntityWorld* world, const vect2f& position, float radius)
        : CTestEntity(world, position, radius, 100000)
    {
        SetFlag(true, EF_SHOOTABLE);
        SetMass(1.0f);
        SetTeam(TEAM_RED);
    }
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override
    {
        hits.push_back({amount, type, attackerKey, direction});
        return accepts;
    }
    void OnAreaDamaged() override { ++areaDamaged; }
    // The push of one impulse from rest: ApplyImpulse keeps half of it.
    float PushStrength() const { return 2.0f * GetKnockBack().Length(); }

    struct Hit
    {
        int amount;
        int type;
        int attackerKey;
        vect2f direction;
    };
    std::vector<Hit> hits;
    bool accepts = true;
    int areaDamaged = 0;
};

class AreaDamageTest : public ::testing::Test
{
protected:
    AreaDamageTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game)) {}

    // In the world's list and its grid at once. Targets within one 5-unit
    // grid cell come back from area queries in the order they were placed.
    CTarget* Place(const vect2f& position, float radius = 0.4f)
    {
        CTarget* target = Arrive(position, radius);
        MergePendingEntitiesOf(*game);
        return target;
    }
    // In the grid, but waiting to join the list at the step's end, as an
    // entity made in this step does.
    CTarget* Arrive(const vect2f& position, float radius = 0.4f)
    {
        auto* target = new CTarget(&world, position, radius);
        world.AddEntity(target, true);
        return target;
    }

    HeadlessWorld game;
    IEntityWorld& world;
    const vect2f centre{101.0f, 101.0f};
};

// Directions are divided by the fast root, which runs up to about 0.2 % off,
// and so do the pushes.
constexpr float kFastRootError = 0.004f;

// The push falls from the impulse at 0.7 units to a third of it at the edge.
float ExpectedPush(float impulse, float distance, float radius)
{
    const float q = std::min(std::max(distance, 0.7f), radius) / radius;
    return impulse * (1.0f - q) + impulse / 3.0f * q;
}
} // namespace

// Only hits that Damage accepted count against the limit; the rest of the
// candidates are not touched once it is reached.
TEST_F(AreaDamageTest, TheTargetLimitCountsAcceptedHitsOnly)
{
    CTarget* first = Place(vect2f(101.5f, 101.5f));
    CTarget* refusing = Place(vect2f(102.0f, 101.5f));
    refusing->accepts = false;
    CTarget* third = Place(vect2f(102.5f, 101.5f));
    CTarget* fourth = Place(vect2f(103.0f, 101.5f));
    ApplyRadialDamage(world, 7, TEAM_BLUE, centre, 5.0f, 40, 0.0f, DT_EXPLOSIVE, false, 2);
    ASSERT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(first->hits[0].amount, 40) << "full damage: no fall-off";
    EXPECT_EQ(first->hits[0].type, DT_EXPLOSIVE);
    EXPECT_EQ(first->hits[0].attackerKey, 7);
    EXPECT_EQ(first->areaDamaged, 1);
    EXPECT_EQ(refusing->hits.size(), 1u);
    EXPECT_EQ(refusing->areaDamaged, 0);
    EXPECT_EQ(third->hits.size(), 1u);
    EXPECT_TRUE(fourth->hits.empty());
}

// Without a limit the world's entity count is the limit: entities that
// joined in this step are in the grid but not yet in the list, and do not
// count towards it.
TEST_F(AreaDamageTest, NoLimitMeansAsManyAsTheWorldsListHolds)
{
    CTarget* first = Place(vect2f(101.5f, 101.5f));
    CTarget* second = Place(vect2f(102.0f, 101.5f));
    ASSERT_EQ(world.GetEntities().size(), 2u);
    CTarget* newcomers[] = {Arrive(vect2f(102.5f, 101.5f)), Arrive(vect2f(103.0f, 101.5f))};
    ApplyRadialDamage(world, 0, TEAM_BLUE, centre, 5.0f, 10, 0.0f, DT_NORMAL, false, 0);
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(second->hits.size(), 1u);
    for (CTarget* t : newcomers)
        EXPECT_TRUE(t->hits.empty());

    // Hits that Damage refused do not count: the next in reach is hit.
    first->accepts = false;
    ApplyRadialDamage(world, 0, TEAM_BLUE, centre, 5.0f, 10, 0.0f, DT_NORMAL, false, -1);
    EXPECT_EQ(first->hits.size(), 2u);
    EXPECT_EQ(second->hits.size(), 2u);
    EXPECT_EQ(newcomers[0]->hits.size(), 1u);
    EXPECT_TRUE(newcomers[1]->hits.empty());
}

TEST_F(AreaDamageTest, NoLimitHitsEveryCandidateInReach)
{
    CTarget* near = Place(vect2f(101.5f, 101.5f));
    // Its centre is outside the circle but its edge touches it.
    CTarget* touching = Place(vect2f(101.0f + 3.0f + 2.0f, 101.0f), 2.0f);
    CTarget* beyond = Place(vect2f(101.0f + 3.0f + 2.01f, 101.0f), 2.0f);
    ApplyRadialDamage(world, 0, TEAM_BLUE, centre, 3.0f, 10, 0.0f, DT_NORMAL, false, 0);
    EXPECT_EQ(near->hits.size(), 1u);
    EXPECT_EQ(touching->hits.size(), 1u);
    EXPECT_TRUE(beyond->hits.empty());
}

// Damage 0 still pushes and counts against the limit, but is no area damage.
TEST_F(AreaDamageTest, NoDamageStillPushesAndCounts)
{
    CTarget* first = Place(vect2f(103.0f, 101.0f));
    CTarget* second = Place(vect2f(101.0f, 103.0f));
    ApplyRadialDamage(world, 0, TEAM_BLUE, centre, 5.0f, 0, 300.0f, DT_NORMAL, false, 1);
    EXPECT_EQ(first->areaDamaged, 0);
    EXPECT_NEAR(first->PushStrength(), ExpectedPush(300.0f, 2.0f, 5.0f), kFastRootError * 300.0f);
    EXPECT_GT(first->GetKnockBack().x, 0.0f) << "away from the centre";
    EXPECT_TRUE(second->hits.empty()) << "the one target allowed was taken";
    EXPECT_EQ(second->GetKnockBack(), vect2f());
}

// Within 0.7 units the push no longer grows; on the centre itself the entity
// has no direction of its own and goes a random way.
TEST_F(AreaDamageTest, PushesFromTheCentreAndClampsCloseIn)
{
    for (auto apply : {+[](IEntityWorld&w, const vect2f&c)
                       { ApplyRadialDamage(w, 0, TEAM_BLUE, c, 4.0f, 1, 90.0f, DT_NORMAL, false, 0); },
                       +[](IEntityWorld&w, const vect2f&c)
                       { ApplyRadialImpulse(w, 0, TEAM_BLUE, c, 4.0f, 1, 90.0f, DT_NORMAL); }})
    {
        CTarget* close = Place(centre + vect2f(0.3f, 0.0f));
        CTarget* atLimit = Place(centre + vect2f(0.0f, -0.7f));
        CTarget* onCentre = Place(centre);
        apply(world, centre);
        const float clamped = ExpectedPush(90.0f, 0.7f, 4.0f);
        EXPECT_NEAR(close->PushStrength(), clamped, kFastRootError * clamped);
        EXPECT_NEAR(atLimit->PushStrength(), clamped, kFastRootError * clamped);
        EXPECT_NEAR(onCentre->PushStrength(), clamped, 1e-3f) << "a drawn direction is a unit one";
        EXPECT_LT(atLimit->GetKnockBack().y, 0.0f);
        for (CTarget* t : {close, atLimit, onCentre})
            t->Kill();
    }
}

// An explosion's damage falls from full where the entity's body covers the
// centre to half where its edge is at the radius, and stays half beyond.
TEST_F(AreaDamageTest, ExplosionDamageFallsToHalfAtTheEdge)
{
    const struct
    {
        const char* name;
        vect2f offset; // centre to centre; each target has radius 1
        int expected;
        int tolerance; // the fast root is off in the last bits
    } cases[] = {
        {"the body covers the centre", {0.0f, 0.5f}, 35000, 0},
        {"the edge 1.5 away", {-2.5f, 0.0f}, 26250, 60},
        // The circles touch: the edge is at the radius and the body just in.
        {"the edge at the radius", {4.0f, 0.0f}, 17500, 0},
    };
    std::vector<CTarget*> targets;
    for (const auto& c : cases)
        targets.push_back(Place(centre + c.offset, 1.0f));
    ApplyRadialImpulse(world, 0, TEAM_BLUE, centre, 3.0f, 35000, 0.0f, DT_EXPLOSIVE);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(targets[i]->hits.size(), 1u);
        EXPECT_NEAR(targets[i]->hits[0].amount, cases[i].expected, cases[i].tolerance);
        EXPECT_EQ(targets[i]->areaDamaged, 1);
    }
}

// Who is never hit, by either function: the spared side, what cannot be
// shot, what died earlier in the step, and, when asked, buildings.
TEST_F(AreaDamageTest, SparesTheSparedTheDeadAndTheUnshootable)
{
    CTarget* friendly = Place(vect2f(101.5f, 101.5f));
    friendly->SetTeam(TEAM_BLUE);
    CTarget* ghost = Place(vect2f(102.0f, 101.5f));
    ghost->SetFlag(false, EF_SHOOTABLE);
    CTarget* dead = Place(vect2f(102.5f, 101.5f));
    dead->Kill();
    CTarget* building = Place(vect2f(101.5f, 102.0f));
    building->SetBuildingForTest(true);

    CLogCapture log;
    ApplyRadialDamage(world, 0, TEAM_BLUE, centre, 5.0f, 10, 50.0f, DT_NORMAL, true, 0);
    for (CTarget* t : {friendly, ghost, dead, building})
    {
        EXPECT_TRUE(t->hits.empty());
        EXPECT_EQ(t->GetKnockBack(), vect2f());
    }
    ApplyRadialImpulse(world, 0, TEAM_BLUE, centre, 5.0f, 10, 50.0f, DT_NORMAL);
    EXPECT_EQ(building->hits.size(), 1u) << "explosions hurt buildings";
    for (CTarget* t : {friendly, ghost, dead})
        EXPECT_TRUE(t->hits.empty());
    EXPECT_TRUE(log.Text().empty()) << "nothing logged per entity";
}

// ApplyRadialDamage divides by the radius only for its push: without one, a
// radius of 0 hurts what covers the centre and a negative one reaches
// nobody. With a push, or a radius that is not a number, nobody is touched
// and no value is drawn. The explosion's fall-off always divides by it.
TEST_F(AreaDamageTest, ARadiusIsRefusedOnlyWhereItWouldBeDividedBy)
{
    CTarget* onCentre = Place(centre);
    const uint32_t seed = 1234;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float radius;
        float impulse;
        size_t hits;
    } cases[] = {
        {0.0f, 0.0f, 1},   {-2.0f, 0.0f, 0}, {0.0f, 50.0f, 0},
        {-2.0f, 50.0f, 0}, {nan, 0.0f, 0},   {inf, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.radius << " with impulse " << c.impulse);
        onCentre->hits.clear();
        CRandomGenerator::GetInstance().Seed(seed);
        ApplyRadialDamage(world, 0, TEAM_BLUE, centre, c.radius, 10, c.impulse, DT_NORMAL, false, 0);
        EXPECT_EQ(onCentre->hits.size(), c.hits);
        ApplyRadialImpulse(world, 0, TEAM_BLUE, centre, c.radius, 10, c.impulse, DT_NORMAL);
        EXPECT_EQ(onCentre->hits.size(), c.hits) << "no explosion without a positive radius";
        EXPECT_EQ(onCentre->GetKnockBack(), vect2f());
        if (c.hits == 0)
        {
            CRandomGenerator fresh;
            fresh.Seed(seed);
            EXPECT_EQ(CRandomGenerator::GetInstance().NextUInt32(), fresh.NextUInt32()) << "no value drawn";
        }
    }
}

// The explosion's fall-off, worked left to right with the half damage
// truncated first; the grouping decides the last point of a few hits.
TEST(RadialImpulseDamage, FallsFromFullToHalfAcrossTheRadius)
{
    const struct
    {
        int damage;
        float edge, radius;
        int expected;
    } cases[] = {
        {35000, 0.0f, 3.0f, 35000},
        {35000, 1.5f, 3.0f, 26250},
        {35000, 3.0f, 3.0f, 17500},
        {35000, 2.09417176f, 3.0f, 22783}, // (35000 / 2) x (edge / radius) would give 22784
        {7, 2.0f, 2.0f, 3},                // half of an odd damage is truncated
    };
    for (const auto& c : cases)
        EXPECT_EQ(RadialImpulseDamage(c.damage, c.edge, c.radius), c.expected)
            << c.damage << " at " << c.edge << " of " << c.radius;
}
