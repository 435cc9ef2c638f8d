/*
 * Tests four filters that decide whether an entity may be targeted, by asking each about entities
 * placed around an origin at (100, 100). Distance, weight and threat are passed in by hand and
 * need not agree with where the entity stands, which lets a case vary one condition alone. Walls
 * and the sight circle, in contrast, are judged from real positions. Where a distance counts it is
 * passed squared, while minimum ranges and radii are given plain.
 */
#include "support/HeadlessWorld.h"
#include "world/core/EntityConstants.h"
#include "world/queries/LineOfSightThreatFilter.h"
#include "world/queries/RangeTargetFilter.h"
#include "world/queries/SightCircleFilter.h"
#include "world/queries/TargetFilter.h"

#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The headless map's floor ends in a wall at x = 30: a candidate beyond it
// is out of sight from the map's middle.
class TargetFilterTest : public ::testing::Test
{
protected:
    TargetFilterTest()
        : game(MakeHeadlessWorld()), world(&EntitiesOf(*game)), origin(100.0f, 100.0f), target(world, vect2f(110.0f, 100.0f))
    {
    }
    // Declared first because the world pointer and the target are both built from it. Destruction
    // runs in reverse, so the target goes before the world it was created in; moving this member
    // down would break both.
    HeadlessWorld game;
    IEntityWorld* world; // the game's, as its entities see it
    vect2f origin;
    CTestEntity target;
};
} // namespace

TEST_F(TargetFilterTest, RemembersTheNearestOfferEvenWhenRefused)
{
    // The minimum weight of 5 refuses all three offers, which weigh 1. The nearest still drops
    // from infinity to 30, then to 12, and the later 20 does not raise it. The value comes back as
    // it was passed in, with no square root taken.
    CTargetFilter filter(world->GetVectorMap(), origin, 5.0f, DT_NORMAL);
    EXPECT_EQ(filter.GetNearestOffered(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(filter.IsAcceptable(&target, 30.0f, 1.0f));
    EXPECT_FALSE(filter.IsAcceptable(&target, 12.0f, 1.0f));
    EXPECT_FALSE(filter.IsAcceptable(&target, 20.0f, 1.0f));
    EXPECT_EQ(filter.GetNearestOffered(), 12.0f);
}

TEST_F(TargetFilterTest, AcceptsWhatTheWeaponCanHurtAndSee)
{
    struct Case
    {
        const char* name;
        int damageType;
        float minWeight; // NaN: the constructor without a weight
        float minDistance;
        float distanceSq;
        float weight;
        bool accepted;
    };
    // Marks the cases without a minimum weight. A number such as 0 would not do, since the case
    // weighing -1e9 has to pass.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"plain", DT_NORMAL, none, 0.0f, 100.0f, 1.0f, true},
        {"any weight passes without a minimum", DT_NORMAL, none, 0.0f, 100.0f, -1e9f, true},
        {"a weight equal to the minimum passes", DT_NORMAL, 2.0f, 0.0f, 100.0f, 2.0f, true},
        {"a lighter one does not", DT_NORMAL, 2.0f, 0.0f, 100.0f, 1.99f, false},
        {"exactly at the minimum range", DT_NORMAL, none, 5.0f, 25.0f, 1.0f, false},
        {"just beyond it", DT_NORMAL, none, 5.0f, 25.01f, 1.0f, true},
        {"a squared distance of 0 is not beyond 0", DT_NORMAL, none, 0.0f, 0.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only NaN differs from itself, so this comparison is false exactly for the cases that
        // carry no minimum and sends them to the shorter constructor.
        CTargetFilter filter = c.minWeight == c.minWeight
                                   ? CTargetFilter(world->GetVectorMap(), origin, c.minWeight, c.damageType)
                                   : CTargetFilter(world->GetVectorMap(), origin, c.damageType);
        // The minimum is a plain distance but the candidate's is squared: with a minimum of 5, 25
        // is refused and 25.01 passes. The comparison is strict, which is why a distance of 0
        // fails even with a minimum of 0.
        filter.SetMinDistance(c.minDistance);
        EXPECT_EQ(filter.IsAcceptable(&target, c.distanceSq, c.weight), c.accepted);
    }
}

TEST_F(TargetFilterTest, RefusesWhatTheWeaponCannotUse)
{
    CTargetFilter burner(world->GetVectorMap(), origin, DT_BURN);
    EXPECT_TRUE(burner.IsAcceptable(&target, 400.0f, 1.0f)) << "not burning: any distance";
    // The same target was accepted at 400, or 20 units, a moment ago; once it burns, the limit for
    // fire is 7 units, so 48.9 passes and 49 does not.
    target.SetBurnDuration(5.0f);
    target.Ignite(1.0f, 0);
    EXPECT_TRUE(burner.IsAcceptable(&target, 48.9f, 1.0f)) << "burning but within 7 units";
    EXPECT_FALSE(burner.IsAcceptable(&target, 49.0f, 1.0f));
    CTargetFilter rifle(world->GetVectorMap(), origin, DT_NORMAL);
    EXPECT_TRUE(rifle.IsAcceptable(&target, 49.0f, 1.0f)) << "only flames skip the burning";

    CTestEntity poisoned(world, vect2f(110.0f, 100.0f), 1.0f, 40);
    CTargetFilter poison(world->GetVectorMap(), origin, DT_POISON);
    // The entity was built with 40, and that is where the answer flips: a pool of 39 still leaves
    // it worth poisoning, a pool of 40 does not. The rifle accepts it either way.
    poisoned.SetPoolForTest(39);
    EXPECT_TRUE(poison.IsAcceptable(&poisoned, 100.0f, 1.0f));
    poisoned.SetPoolForTest(40);
    EXPECT_FALSE(poison.IsAcceptable(&poisoned, 100.0f, 1.0f)) << "its pool will already kill it";
    EXPECT_TRUE(rifle.IsAcceptable(&poisoned, 100.0f, 1.0f));

    CTestEntity immune(world, vect2f(110.0f, 100.0f));
    immune.SetImmunity(DT_NORMAL, true);
    EXPECT_FALSE(rifle.IsAcceptable(&immune, 100.0f, 1.0f));

    // It really stands 90 units off, yet the squared distance passed is the harmless 100 used
    // above, so the refusal can only come from the wall between it and the origin.
    CTestEntity behindTheWall(world, vect2f(10.0f, 100.0f));
    EXPECT_FALSE(rifle.IsAcceptable(&behindTheWall, 100.0f, 1.0f));
}

TEST_F(TargetFilterTest, TheSightCircleTakesWhatIsStrictlyInsideAndInSight)
{
    // The circle is centred on the origin itself, so sight is clear and only the radius decides:
    // the entity at x = 110 is exactly 10 away and refused, the one at 109.9 is inside.
    CSightCircleFilter filter(world->GetVectorMap(), origin, vect2f(100.0f, 100.0f), 10.0f);
    CTestEntity onTheRim(world, vect2f(110.0f, 100.0f));
    CTestEntity inside(world, vect2f(109.9f, 100.0f));
    EXPECT_FALSE(filter.IsAcceptable(&onTheRim, 0.0f, 1.0f));
    EXPECT_TRUE(filter.IsAcceptable(&inside, 1e9f, -5.0f)) << "distance and weight play no part";
    // Here the candidate sits at the circle's very centre, so it passes the radius test; the wall
    // at x = 30 between it and the origin is what refuses it.
    CSightCircleFilter overTheWall(world->GetVectorMap(), origin, vect2f(25.0f, 100.0f), 10.0f);
    CTestEntity outside(world, vect2f(25.0f, 100.0f));
    EXPECT_FALSE(overTheWall.IsAcceptable(&outside, 0.0f, 1.0f));
}

// Only what is really dangerous and really in view: the threat must exceed
// 65, and the line from the origin to the candidate's centre must be clear.
TEST_F(TargetFilterTest, TheLineOfSightThreatFilterWantsAThreatInView)
{
    CTestEntity behindTheWall(world, vect2f(10.0f, 100.0f));
    // Every ordered comparison with NaN is false, so a filter that refused on "threat <= 65" would
    // let it through; this case holds the filter to accepting only what exceeds 65.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        CEntity* candidate;
        float distance;
        float threat;
        bool accepted;
    } cases[] = {
        {"a threat of exactly 65 fails", &target, 0.0f, 65.0f, false},
        {"65.5 in plain view passes", &target, 0.0f, 65.5f, true},
        {"the distance is not read", &target, 1e9f, 65.5f, true},
        {"a threat that is not a number fails", &target, 0.0f, nan, false},
        {"a wall on the line fails", &behindTheWall, 0.0f, 500.0f, false},
    };
    CLineOfSightThreatFilter filter(origin);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filter.Accepts(c.candidate, c.distance, c.threat), c.accepted);
        EXPECT_EQ(filter.Accept(c.candidate, c.distance, c.threat), c.accepted) << "as a search's filter";
    }
}

// The mortar's filter: the minimum range, then the damage it would waste;
// no line of sight, since the shell flies over walls.
TEST_F(TargetFilterTest, TheRangeFilterRefusesTheTooNearAndTheWasted)
{
    CTestEntity burning(world, vect2f(110.0f, 100.0f));
    burning.SetBurnDuration(5.0f);
    burning.Ignite(1.0f, 0);
    CTestEntity dyingOfPoison(world, vect2f(110.0f, 100.0f), 1.0f, 40);
    dyingOfPoison.SetPoolForTest(40);
    CTestEntity fireProof(world, vect2f(110.0f, 100.0f));
    fireProof.SetImmunity(DT_BURN, true);
    CTestEntity behindTheWall(world, vect2f(10.0f, 100.0f));

    struct Case
    {
        const char* name;
        CEntity* candidate;
        int damageType;
        // A plain distance, squared in the loop below: 6.9 becomes 47.61, under the 49 that stands
        // for 7 units.
        float distance;
        bool accepted;
    };
    // Unlike the minimum in the first filter, this one includes its edge: 5 is accepted and 4.99
    // refused. The burning target at 4 units shows that the minimum range applies even where the 7
    // unit rule for fire would allow the shot.
    const Case cases[] = {
        {"exactly at the minimum range", &target, DT_NORMAL, 5.0f, true},
        {"just inside it", &target, DT_NORMAL, 4.99f, false},
        {"a lethal pool is no reason to refuse a shell", &dyingOfPoison, DT_NORMAL, 20.0f, true},
        {"but is for poison", &dyingOfPoison, DT_POISON, 20.0f, false},
        {"burning, fire within 7 units", &burning, DT_BURN, 6.9f, true},
        {"burning, fire 7 units away", &burning, DT_BURN, 7.0f, false},
        {"burning, but too near for any shell", &burning, DT_BURN, 4.0f, false},
        {"immune to the weapon", &fireProof, DT_BURN, 20.0f, false},
        {"immune to another type", &fireProof, DT_NORMAL, 20.0f, true},
        {"out of sight", &behindTheWall, DT_NORMAL, 90.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRangeTargetFilter filter(origin, 5.0f, c.damageType);
        EXPECT_EQ(filter.Accepts(c.candidate, c.distance * c.distance), c.accepted);
        // Asks again through the base interface, which also takes a weight; the negative one must
        // leave the answer unchanged.
        EXPECT_EQ(static_cast<IEntityFilter&>(filter).Accept(c.candidate, c.distance * c.distance, -1.0f),
                  c.accepted);
    }
}
