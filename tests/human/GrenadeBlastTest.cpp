/*
 * Throws one real grenade into a group of still units and compares their losses after it has gone
 * off. The units differ only in team and distance from the target point, so each loss shows how
 * the blast treats one of the two.
 */
#include "human/Grenade.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
// The large stock of hit points lets a unit survive the blast, so the damage can be read as the
// difference from its maximum.
CTestEntity* AddUnit(IEntityWorld& world, const vect2f& at, Entity_TeamId team)
{
    auto* unit = new CTestEntity(&world, at, 0.5f, 100000);
    unit->SetTeam(team);
    unit->SetFlag(true, EF_SHOOTABLE);
    world.AddEntity(unit, true);
    return unit;
}
} // namespace

// The level's own effects deal the blast: nothing here is a fake.
TEST(GrenadeBlast, AFragGrenadeHurtsTheEnemiesAroundItsPointLessTowardsTheEdge)
{
    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    const vect2f point(100.0f, 100.0f);
    CTestEntity* centre = AddUnit(entities, point, TEAM_RED);
    // At 3.5 of the 4.2 radius this unit is well out but still inside; the one at 6 is clear of
    // the blast even allowing for its own size.
    CTestEntity* edge = AddUnit(entities, point + vect2f(3.5f, 0.0f), TEAM_RED);
    CTestEntity* outside = AddUnit(entities, point + vect2f(0.0f, 6.0f), TEAM_RED);
    CTestEntity* friendly = AddUnit(entities, point + vect2f(-1.0f, 0.0f), TEAM_BLUE);

    auto* grenade = new CGrenade(&entities, 0, TEAM_BLUE, point - vect2f(30.0f, 0.0f), point, 120.0f, DT_GRENADE);
    grenade->SetBlastRadius(4.2f)->SetDamage(6300);
    entities.AddEntity(grenade, false);
    // 30 steps give the grenade 480 ms to cover its 30 units and go off.
    for (int step = 0; step < 30; ++step)
        SimulateWorld(*world, 16);

    const int atCentre = centre->GetMaxHitPoints() - centre->GetHitPoints();
    const int atEdge = edge->GetMaxHitPoints() - edge->GetHitPoints();
    EXPECT_GT(atCentre, 6300 * 9 / 10) << "nearly the full damage at the point";
    EXPECT_LT(atEdge, atCentre) << "less towards the edge";
    EXPECT_GE(atEdge, 6300 / 2 - 1) << "but at least half inside the radius";
    EXPECT_EQ(outside->GetHitPoints(), outside->GetMaxHitPoints()) << "nothing beyond the radius";
    EXPECT_EQ(friendly->GetHitPoints(), friendly->GetMaxHitPoints()) << "the thrower's team is spared";
}
