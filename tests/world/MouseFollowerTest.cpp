#include "support/HeadlessWorld.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/input/MouseFollower.h"
#include "world/input/PointerWorldPosition.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

// The pointer where the test puts it.
class CPlacedPointer : public IPointerWorldPosition
{
public:
    vect2f GetMouseWorldPosition() const override { return at; }
    vect2f at;
};

class MouseFollowerTest : public ::testing::Test
{
protected:
    MouseFollowerTest() : world(MakeHeadlessWorld())
    {
        follower = new CMouseFollower(&EntitiesOf(*world), vect2f(100.0f, 100.0f), pointer);
        EntitiesOf(*world).AddEntity(follower, true);
        MergePendingEntitiesOf(*world);
    }

    HeadlessWorld world;
    CPlacedPointer pointer;
    CMouseFollower* follower = nullptr;
};

// It heads for the pointer at its one speed whatever the distance, and stands
// still once on it.
TEST_F(MouseFollowerTest, HeadsForThePointerAtItsSpeed)
{
    struct Case
    {
        vect2f pointer;
        vect2f velocity;
    };
    const Case cases[] = {
        {{130.0f, 100.0f}, {8.0f, 0.0f}},     // 30 units right
        {{100.0f, 40.0f}, {0.0f, -8.0f}},     // far below
        {{100.5f, 100.5f}, {5.657f, 5.657f}}, // close by, diagonally: still full speed
        {{100.0f, 100.0f}, {0.0f, 0.0f}},     // on it
    };
    for (const Case& c : cases)
    {
        pointer.at = c.pointer;
        follower->Update(kStep);
        EXPECT_NEAR(c.velocity.x, follower->GetVel().x, 0.05f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(c.velocity.y, follower->GetVel().y, 0.05f) << c.pointer.x << "," << c.pointer.y;
    }
}

// Stepped by the world it closes on the pointer, and it stands on the
// player's side as a notable, shootable target.
TEST_F(MouseFollowerTest, TheWorldsStepMovesItTowardThePointer)
{
    EXPECT_EQ(TEAM_BLUE, follower->GetTeam());
    EXPECT_NE(0, follower->GetFlags() & EF_SHOOTABLE);
    pointer.at = vect2f(140.0f, 100.0f);
    const float before = follower->DistanceSqTo(pointer.at);
    for (int i = 0; i < 30; ++i)
        StepWorld(*world, kStep);
    EXPECT_LT(follower->DistanceSqTo(pointer.at), before);
    EXPECT_NEAR(100.0f, follower->GetPos().y, 0.5f) << "straight at the pointer";
}

// Damage can empty its hit points but never takes it out of the level; only
// an explicit kill does.
TEST_F(MouseFollowerTest, DamageNeverRemovesIt)
{
    follower->Damage(CMouseFollower::kHitPoints * 2, 0, 0, vect2f(1.0f, 0.0f));
    StepWorld(*world, kStep);
    EXPECT_TRUE(IsInWorld(*world, follower));
    EXPECT_FALSE(follower->GetIsDead());
    EXPECT_EQ(0, follower->GetHitPoints());

    follower->Kill();
    StepWorld(*world, kStep);
    EXPECT_FALSE(IsInWorld(*world, follower));
}
} // namespace
