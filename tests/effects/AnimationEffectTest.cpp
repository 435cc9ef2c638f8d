#include "effects/AnimationEffect.h"
#include "effects/EffectServices.h"
#include "effects/MeleeSwipe.h"
#include "effects/MuzzleFlash.h"

#include "TestAnimations.h"
#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int kStep = 16;

class AnimationEffectTest : public ::testing::Test
{
protected:
    AnimationEffectTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game)) { LoadTestAnimations(); }
    ~AnimationEffectTest() override { ClearTestAnimations(); }

    float Base() const { return world.GetBaseSpriteScale(); }

    HeadlessWorld game;
    IEntityWorld& world;
};
} // namespace

// The animation runs at dt / grading, truncated; the spin runs on the real dt.
TEST_F(AnimationEffectTest, TimeGradingSlowsTheAnimationButNotTheSpin)
{
    const struct
    {
        float grading;
        int advancedMs; // per 16 ms step
    } cases[] = {{1.0f, 16}, {3.0f, 5}, {0.5f, 32}, {2.0f, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.grading);
        CAnimationEffect effect(&world, vect2f(50, 50), 10.0f, "TestTwoFrames", "White");
        EXPECT_EQ(effect.SetTimeGrading(c.grading)->SetAngularVelocity(90.0f), &effect);
        effect.Update(kStep);
        EXPECT_EQ(effect.GetAnimationPlayer().GetTimeLeft(), kTestFrameMs - c.advancedMs);
        EXPECT_FLOAT_EQ(effect.GetAngle(), 10.0f + 1.44f);
    }
}

// The first update that finds the animation played out kills the effect; up
// to then it lives (and is drawn). A slower grading lives proportionally longer.
TEST_F(AnimationEffectTest, DiesOnTheUpdateAfterItsAnimationEnds)
{
    auto stepsToDeath = [&](float grading)
    {
        CAnimationEffect effect(&world, vect2f(50, 50), 0.0f, "TestTwoFrames", "White");
        effect.SetTimeGrading(grading);
        int steps = 0;
        while (!effect.GetIsDead() && steps < 1000)
        {
            const bool finishedBefore = effect.GetAnimationPlayer().IsFinished();
            effect.Update(kStep);
            ++steps;
            EXPECT_EQ(effect.GetIsDead(), finishedBefore) << "step " << steps;
        }
        return steps;
    };
    // 100 ms of 16 ms steps is 7 steps (overshoot dropped) to the last
    // frame, which has no time of its own; the 8th finds it over.
    EXPECT_EQ(stepsToDeath(1.0f), 8);
    // 5 ms per step: 20 steps to the last frame.
    EXPECT_EQ(stepsToDeath(3.0f), 21);

    CAnimationEffect looping(&world, vect2f(50, 50), 0.0f, "TestLoop", "White");
    for (int i = 0; i < 200; ++i)
        looping.Update(kStep);
    EXPECT_FALSE(looping.GetIsDead()) << "a looping animation never ends by itself";
}

TEST_F(AnimationEffectTest, AnUnknownAnimationDiesAtOnce)
{
    CLogCapture log;
    CAnimationEffect effect(&world, vect2f(50, 50), 0.0f, "NoSuchAnimation", "NoSuchColour");
    EXPECT_FALSE(effect.GetAnimationPlayer().HasFrames());
    EXPECT_EQ(effect.GetColour(), CColourManager::GetInstance().GetColour("NoSuchColour"));
    effect.Update(kStep);
    EXPECT_TRUE(effect.GetIsDead());
}

TEST_F(AnimationEffectTest, ScaleSetsTheOuterRadius)
{
    CAnimationEffect effect(&world, vect2f(50, 50), 0.0f, "TestTwoFrames", "White");
    EXPECT_EQ(effect.GetDrawLayer(), CAnimationEffect::kDrawLayer);
    const float single = kTestFrameRadius * Base() * 1.2f;
    EXPECT_FLOAT_EQ(effect.GetCullRadius(), single);
    EXPECT_EQ(effect.SetScale(2.0f), &effect);
    EXPECT_FLOAT_EQ(effect.GetCullRadius(), 2.0f * single);
}

// A grading that is not positive and finite would run the animation
// backwards or not at all, and the effect would never end: it is refused.
TEST_F(AnimationEffectTest, AGradingThatIsNotPositiveIsRefused)
{
    for (float grading :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(grading);
        CAnimationEffect effect(&world, vect2f(50, 50), 0.0f, "TestTwoFrames", "White");
        effect.SetTimeGrading(2.0f);
        CLogCapture log;
        EXPECT_EQ(effect.SetTimeGrading(grading), &effect);
        EXPECT_FLOAT_EQ(effect.GetTimeGrading(), 2.0f);
        EXPECT_TRUE(log.Contains("time grading"));
    }
    // A tiny one is merely fast: one frame per step, as the player allows.
    CAnimationEffect fast(&world, vect2f(50, 50), 0.0f, "TestTwoFrames", "White");
    fast.SetTimeGrading(1e-30f);
    fast.Update(kStep);
    EXPECT_EQ(fast.GetAnimationPlayer().GetFrame(), 1);
}

// Flashes and swipes start at the given point and are moved forward by half
// their first frame's drawn width, so that their back edge sits there.
TEST_F(AnimationEffectTest, FlashesAndSwipesSitInFrontOfTheirPoint)
{
    const float half = kTestFrameWidth * 0.5f * Base();
    const vect2f muzzle(60.0f, 40.0f);
    for (float angle : {0.0f, 90.0f, -135.0f})
    {
        SCOPED_TRACE(angle);
        const vect2f expected = muzzle + MakePolar(half, angle * DEG2RAD);
        CMuzzleFlash flash(&world, muzzle, angle, "TestTwoFrames");
        EXPECT_NEAR(flash.GetPos().x, expected.x, 1e-4f);
        EXPECT_NEAR(flash.GetPos().y, expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(flash.GetAngle(), angle);
        EXPECT_EQ(flash.GetColour(), CColourManager::GetInstance().GetColour("MuzzleFlash"));
        EXPECT_EQ(flash.GetDrawLayer(), CAnimationEffect::kDrawLayer);

        CMeleeSwipe swipe(&world, muzzle, angle, "TestTwoFrames");
        EXPECT_NEAR(swipe.GetPos().x, expected.x, 1e-4f);
        EXPECT_NEAR(swipe.GetPos().y, expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(swipe.GetAngle(), angle);
        EXPECT_EQ(swipe.GetColour(), CColour(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(swipe.GetDrawLayer(), CMeleeSwipe::kDrawLayer);
    }
    // Without frames there is no width: it stays on the point.
    CMuzzleFlash none(&world, muzzle, 0.0f, "NoSuchAnimation");
    EXPECT_EQ(none.GetPos(), muzzle);
}

TEST_F(AnimationEffectTest, ASwipePlaysOnceAtFullSpeed)
{
    CMeleeSwipe swipe(&world, vect2f(50, 50), 0.0f, "TestTwoFrames");
    int steps = 0;
    while (!swipe.GetIsDead() && steps < 100)
    {
        swipe.Update(kStep);
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_FLOAT_EQ(swipe.GetAngle(), 0.0f) << "no spin";
}

// What weapons and scripts ask of the level's effects: a flash the weapon adds
// itself, and an animation effect already in the world.
TEST_F(AnimationEffectTest, TheEffectServicesMakeTheRealEffects)
{
    CEffectServices services(world);
    std::unique_ptr<CEntity> flash(
        services.Flash(FlashRequest::MuzzleFlash(vect2f(60, 40), 0.0f, "TestTwoFrames")));
    ASSERT_NE(dynamic_cast<CMuzzleFlash*>(flash.get()), nullptr);
    EXPECT_NEAR(flash->GetPos().x, 60.0f + kTestFrameWidth * 0.5f * Base(), 1e-4f);

    CEntity* puff =
        services.Flash(FlashRequest::ScriptAnimation(vect2f(30, 40), 45.0f, "TestTwoFrames", "White"));
    ASSERT_NE(dynamic_cast<CAnimationEffect*>(puff), nullptr);
    EXPECT_FLOAT_EQ(puff->GetAngle(), 45.0f);
    EXPECT_EQ(EntitiesOf(*game).GetEntityHandleTable().Find(puff->GetHandleKey()), puff)
        << "the world has it";
}

// Like every other effect, puffs, muzzle flashes and swipes never enter the
// spatial grid, so area queries (a script's AreaQuery among them) never
// return them, while the unit beside them is found.
TEST_F(AnimationEffectTest, AnimationEffectsStayOutOfTheGrid)
{
    const std::vector<CEntity*> effects = {
        new CAnimationEffect(&world, vect2f(50, 50), 0.0f, "TestLoop", "White"),
        new CMuzzleFlash(&world, vect2f(50, 50), 0.0f, "TestLoop"),
        new CMeleeSwipe(&world, vect2f(50, 50), 0.0f, "TestLoop"),
    };
    for (CEntity* effect : effects)
        world.AddEntity(effect, false);
    auto* unit = new CTestEntity(&world, vect2f(50, 50));
    world.AddEntity(unit, false);
    StepWorld(*game, kStep);
    StepWorld(*game, kStep);
    std::vector<CEntity*> found;
    world.GetSpatialGrid().QueryCircle(vect2f(50, 50), 3.0f, found);
    EXPECT_NE(std::find(found.begin(), found.end(), unit), found.end()) << "the grid was filled";
    for (CEntity* effect : effects)
    {
        ASSERT_TRUE(IsInWorld(*game, effect)) << "a looping animation plays on";
        EXPECT_EQ(std::find(found.begin(), found.end(), effect), found.end());
    }
}
