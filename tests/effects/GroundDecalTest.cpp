#include "effects/GroundDecal.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

// ms of steps until the decal ends, up to a limit.
int StepsUntilDead(CGroundDecal& decal, int limitMs)
{
    int ms = 0;
    while (!decal.GetIsDead() && ms < limitMs)
    {
        decal.Update(kStep);
        ms += kStep;
    }
    return ms;
}
} // namespace

// It fades in over two seconds under its owner; once the owner is gone it
// fades out from wherever it had got to: two seconds from full strength,
// one from half. An owner killed in a step is still there until the world
// removes it at the step's end, and the decal goes on fading in meanwhile.
TEST(GroundDecal, FadesOutFromWhereverItGotOnceItsOwnerIsGone)
{
    struct Case
    {
        int shownMs;
        int vanishMs;
    };
    for (const Case& c : {Case{4000, 2000}, Case{992, 1008}})
    {
        HeadlessWorld world = MakeHeadlessWorld();
        IEntityWorld& entities = EntitiesOf(*world);
        auto* hive = new CTestEntity(&entities, vect2f(60, 70), 5.0f);
        entities.AddEntity(hive, true);
        CGroundDecal decal(&entities, "DynamicInfestDecal", hive);
        EXPECT_EQ(decal.GetPos(), vect2f(60, 70));
        EXPECT_EQ(decal.GetColour(), CColour(0, 0, 0, 0));
        for (int t = 0; t < c.shownMs; t += kStep)
            decal.Update(kStep);
        const float strength = std::min(c.shownMs, 2000) / 2000.0f;
        EXPECT_FLOAT_EQ(decal.GetColour().a, strength) << c.shownMs;
        EXPECT_FLOAT_EQ(decal.GetColour().r, strength) << c.shownMs;

        hive->Kill();
        decal.Update(kStep);
        const float stillThere = std::min(c.shownMs + kStep, 2000) / 2000.0f;
        EXPECT_FLOAT_EQ(decal.GetColour().a, stillThere) << c.shownMs;
        SimulateWorld(*world, kStep);
        ASSERT_FALSE(IsInWorld(*world, hive));
        EXPECT_EQ(StepsUntilDead(decal, 5000), c.vanishMs) << c.shownMs;
        EXPECT_FLOAT_EQ(decal.GetColour().a, 0.0f);
    }
}

// A detached decal ignores its owner and ends only when told to fade; one
// shown fully skips its fade-in.
TEST(GroundDecal, ADetachedDecalEndsOnlyThroughFadeOut)
{
    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    auto* node = new CTestEntity(&entities, vect2f(60, 70), 5.0f);
    entities.AddEntity(node, true);
    CGroundDecal decal(&entities, "DynamicInfestDecal", node);
    decal.ShowFully();
    decal.SetDetached(true);
    node->Kill();
    decal.Update(kStep);
    EXPECT_FLOAT_EQ(decal.GetColour().a, 1.0f);
    EXPECT_EQ(StepsUntilDead(decal, 5000), 5008) << "still there";
    decal.FadeOut();
    EXPECT_EQ(StepsUntilDead(decal, 5000), 2000);
}
