#include "effects/GasCloud.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

CTestEntity* AddTarget(IEntityWorld& world, const vect2f& pos, float radius, Entity_TeamId team,
                       bool shootable)
{
    auto* e = new CTestEntity(&world, pos, radius, 1000000000);
    e->SetTeam(team);
    e->SetFlag(shootable, EF_SHOOTABLE);
    world.AddEntity(e, true);
    return e;
}
} // namespace

// Who the cloud at (100, 100), radius 30, poisons in one step: anyone whose
// edge reaches inside the disc, of another side than the cloud's, shootable
// and alive.
TEST(GasCloud, PoisonsEveryShootableEntityOfAnotherSideThatReachesIn)
{
    struct Case
    {
        const char* what;
        Entity_TeamId cloudTeam;
        vect2f pos;
        float radius;
        Entity_TeamId team;
        bool shootable;
        bool poisoned;
    };
    const Case cases[] = {
        {"a marine at the centre of a cloud without a side", TEAM_NONE, {100, 100}, 1, TEAM_BLUE, true, true},
        {"an alien in the same cloud", TEAM_NONE, {110, 100}, 1, TEAM_RED, true, true},
        {"an edge that reaches in", TEAM_NONE, {133, 100}, 4, TEAM_RED, true, true},
        {"an edge that stays out", TEAM_NONE, {135, 100}, 4, TEAM_RED, true, false},
        {"the cloud's own side", TEAM_RED, {100, 100}, 1, TEAM_RED, true, false},
        {"the other side of a sided cloud", TEAM_RED, {100, 100}, 1, TEAM_BLUE, true, true},
        {"nothing bullets reach", TEAM_NONE, {100, 100}, 1, TEAM_RED, false, false},
    };
    for (const Case& c : cases)
    {
        HeadlessWorld world = MakeHeadlessWorld();
        IEntityWorld& entities = EntitiesOf(*world);
        CTestEntity* target = AddTarget(entities, c.pos, c.radius, c.team, c.shootable);
        CGasCloud cloud(&entities, vect2f(100, 100));
        cloud.SetTeam(c.cloudTeam);
        cloud.Update(kStep);
        // 20 points per ms land in the poison pool, dealt later.
        EXPECT_EQ(target->GetPoisonPool(), c.poisoned ? 320 : 0) << c.what;
    }
}

// Over its whole life a default cloud pours 600000 points into someone who
// stays in it, the chemical bomb's 2500 ms cloud 50000, and then it is gone.
TEST(GasCloud, PoursItsRateForItsWholeLifeAndThenEnds)
{
    struct Case
    {
        int life;
        int total;
    };
    for (const Case& c : {Case{CGasCloud::kDefaultLifeMs, 600000}, Case{2500, 50000}})
    {
        HeadlessWorld world = MakeHeadlessWorld();
        IEntityWorld& entities = EntitiesOf(*world);
        CTestEntity* target = AddTarget(entities, vect2f(100, 100), 1, TEAM_BLUE, true);
        CGasCloud cloud(&entities, vect2f(100, 100));
        cloud.SetRadius(50.0f);
        cloud.SetLife(c.life);
        int ms = 0;
        while (!cloud.GetIsDead() && ms < c.life + 1000)
        {
            cloud.Update(kStep);
            ms += kStep;
        }
        EXPECT_TRUE(cloud.GetIsDead()) << c.life;
        EXPECT_EQ(ms, (c.life + kStep - 1) / kStep * kStep) << c.life;
        EXPECT_EQ(target->GetPoisonPool(), c.total + (ms - c.life) * 20) << c.life;
    }
}
