#include "effects/AnimationEffect.h"
#include "effects/PoisonBomb.h"
#include "effects/PoisonSplat.h"

#include "EffectWorldTest.h"

#include <cmath>
#include <limits>

namespace
{
class PoisonTest : public CEffectWorldTest
{
protected:
    CPoisonBomb* Throw(const vect2f& from, const vect2f& to)
    {
        auto* bomb = new CPoisonBomb(&Entities(), from, to);
        Entities().AddEntity(bomb, false);
        return bomb;
    }
    CHitRecorder* Stand(const vect2f& at, Entity_TeamId team)
    {
        auto* target = new CHitRecorder(&Entities(), at, team);
        Entities().AddEntity(target, true);
        return target;
    }
    bool IsGlob(const CParticle& p)
    {
        for (const char* name : {"PoisonGlob1", "PoisonGlob2", "PoisonGlob3", "PoisonGlob4"})
            if (p.sprite == CTextureManager::GetInstance().GetSprite(name))
                return true;
        return false;
    }
};
} // namespace

// Flies at 50 units a second for the distance, then bursts where it landed:
// splat, puff, a stain on the floor, and poison for all within 5 units but
// the aliens.
TEST_F(PoisonTest, ABombFliesToItsPointAndPoisonsAllButTheAliensThere)
{
    CPoisonBomb* bomb = Throw(vect2f(60, 100), vect2f(100, 100));
    EXPECT_NEAR(bomb->GetTotalLife(), 800, 2) << "measured with the fast root";
    EXPECT_NEAR(bomb->GetVel().x, 50.0f, 0.1f);
    EXPECT_NEAR(bomb->GetVel().y, 0.0f, 1e-4f);
    CHitRecorder* marine = Stand(vect2f(103, 101), TEAM_BLUE);
    CHitRecorder* alien = Stand(vect2f(101, 100), TEAM_RED);
    CHitRecorder* farMarine = Stand(vect2f(107, 100), TEAM_BLUE);
    CHitRecorder* passedBy = Stand(vect2f(80, 100), TEAM_BLUE);

    StepWorld(*world, kStepMs); // taken in; flying from the next step
    for (;;)
    {
        StepWorld(*world, kStepMs);
        if (bomb->GetRemainingLife() == 0)
            break;
        ASSERT_EQ(Count<CPoisonSplat>(), 0) << "no burst in flight";
        ASSERT_GT(bomb->GetParticles().GetSize(), 0u) << "a trail of globs";
    }
    // Within one step's flight (0.8 units): the world moves a new entity in
    // the step that takes it in, before its first update counts time.
    EXPECT_NEAR(bomb->GetPos().x, 100.0f, 0.8f);
    EXPECT_EQ(Count<CPoisonSplat>(), 1);
    EXPECT_EQ(Count<CAnimationEffect>(), 1);
    EXPECT_EQ(Splats(), 1);
    ASSERT_EQ(marine->hits.size(), 1u);
    EXPECT_EQ(marine->hits[0].amount, CPoisonBomb::kBlastDamage);
    EXPECT_EQ(marine->hits[0].type, DT_POISON);
    EXPECT_EQ(marine->hits[0].attackerKey, bomb->GetHandleKey());
    EXPECT_TRUE(alien->hits.empty()) << "aliens are spared";
    // 7 from the centre: beyond the 5 units even with its half-unit radius.
    EXPECT_TRUE(farMarine->hits.empty());
    EXPECT_TRUE(passedBy->hits.empty()) << "nothing is hurt on the way";

    for (int i = 0; i < 5; ++i)
        StepWorld(*world, kStepMs);
    EXPECT_EQ(Count<CPoisonSplat>(), 1) << "it bursts once";
    EXPECT_EQ(marine->hits.size(), 1u);
    EXPECT_GT(StepsUntilGone(bomb), 0);
}

// The velocity is the offset divided by its (fast) length, then scaled to the
// speed, in that order: the other order differs in the last bit, and a
// replay follows every bit of a flight.
TEST_F(PoisonTest, ABombsVelocityIsTheOffsetOverItsLengthTimesTheSpeed)
{
    const vect2f from(60, 100);
    for (const vect2f& to :
         {from + vect2f(0.7f, 1.3f), from + vect2f(3.0f, 4.1f), from + vect2f(12.5f, -7.25f)})
    {
        CPoisonBomb* bomb = Throw(from, to);
        const vect2f d = to - from;
        const vect2f expected = d / d.FLength() * CPoisonBomb::kSpeed;
        EXPECT_EQ(expected.x, bomb->GetVel().x) << to.x << ", " << to.y;
        EXPECT_EQ(expected.y, bomb->GetVel().y) << to.x << ", " << to.y;
    }
}

TEST_F(PoisonTest, ABombThatMeetsAWallBurstsThereBeforeItsTime)
{
    // The floor ends 30 units in from the map's edge; the point lies beyond.
    CPoisonBomb* bomb = Throw(vect2f(40, 100), vect2f(10, 100));
    ASSERT_NEAR(bomb->GetTotalLife(), 600, 2);
    int steps = 0;
    while (Count<CPoisonSplat>() == 0 && steps < 40)
    {
        StepWorld(*world, kStepMs);
        ++steps;
    }
    EXPECT_LT(steps * kStepMs, 600);
    EXPECT_EQ(bomb->GetRemainingLife(), 0);
    EXPECT_NEAR(bomb->GetPos().x, 31.0f, 1.5f) << "at the wall";
    EXPECT_EQ(Splats(), 1);
}

// A throw shorter than 0.05 units has a flight time of 0 ms: it never
// counts down, emits nothing, never bursts and is gone on its first update.
// It still gets the velocity (to - from) / L x 50 with the fast length L:
// about 50 along a short throw, (0, 0) on its own spot (the fast length of no
// distance is about 5e-20, not 0, so nothing divides by zero) and a speck of
// speed for a distance that vanishes when squared. Only a point that is not
// a number leaves it without one.
TEST_F(PoisonTest, ABombWithNoFlightTimeStaysInItsStepAndNeverBursts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const vect2f spot(100, 100);
    const struct
    {
        const char* name;
        vect2f from, to;
        float minSpeed, maxSpeed;
    } cases[] = {
        {"a short throw", spot, spot + vect2f(0.04f, 0.0f), 49.9f, 50.1f},
        {"its own spot", spot, spot, 0.0f, 0.0f},
        // Near the origin, where a float holds so small a step.
        {"a vanishing distance", vect2f(), vect2f(1e-30f, 0.0f), 1e-12f, 1e-6f},
        {"not a number", spot, vect2f(nan, 100), 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHitRecorder* marine = Stand(c.from, TEAM_BLUE);
        CPoisonBomb* bomb = Throw(c.from, c.to);
        EXPECT_EQ(bomb->GetTotalLife(), 0);
        EXPECT_GE(bomb->GetVel().x, c.minSpeed);
        EXPECT_LE(bomb->GetVel().x, c.maxSpeed);
        EXPECT_EQ(bomb->GetVel().y, 0.0f);
        EXPECT_EQ(StepsUntilGone(bomb, 2), 2) << "taken in, then gone on its first update";
        EXPECT_EQ(Count<CPoisonSplat>(), 0);
        EXPECT_EQ(Splats(), 0);
        EXPECT_TRUE(marine->hits.empty());
        marine->Kill();
    }
}

TEST_F(PoisonTest, SplatCountsFollowSizeAndDetail)
{
    struct Case
    {
        float size, detail;
        int globs, specks;
    };
    for (const Case& c : {
             Case{1.0f, 1.0f, 50, 20},
             Case{2.0f, 1.0f, 150, 20},
             Case{1.5f, 1.0f, 100, 20},
             Case{1.0f, 0.0f, 10, 4}, // a fifth
             Case{0.5f, 1.0f, 0, 20}, // no globs, only specks
             Case{0.2f, 1.0f, 0, 20},
         })
    {
        EXPECT_EQ(CPoisonSplat::GlobCount(c.size, c.detail), c.globs) << c.size << " at " << c.detail;
        EXPECT_EQ(CPoisonSplat::SpeckCount(c.detail), c.specks) << c.detail;
        CDetailScope detail(c.detail);
        CPoisonSplat splat(&Entities(), vect2f(100, 100), c.size);
        EXPECT_EQ(CountParticles(splat, [this](const CParticle& p) { return IsGlob(p); }), c.globs);
        EXPECT_EQ(CountParticlesOf(splat, CTextureManager::GetInstance().GetSprite("Blood1")), c.specks);
        // The globs first, beneath the specks.
        if (c.globs > 0)
        {
            EXPECT_TRUE(IsGlob(splat.GetParticles()[0]));
            EXPECT_FALSE(IsGlob(splat.GetParticles()[splat.GetParticles().GetSize() - 1]));
        }
    }
}

// A glob lives at most 2280 x size ms, a speck at most 900: the splat is gone
// by then, and its globs have slowed to half their speed on the way.
TEST_F(PoisonTest, ASplatRunsItsCourseAndEnds)
{
    auto* splat = new CPoisonSplat(&Entities(), vect2f(100, 100), 0.7f);
    Entities().AddEntity(splat, false);
    float longest = 0.0f;
    for (size_t i = 0; i < splat->GetParticles().GetSize(); ++i)
        longest = std::max(longest, LifeOf(splat->GetParticles()[i]));
    EXPECT_LE(longest, 2280.0f * 0.7f);
    const int steps = StepsUntilGone(splat, 200);
    ASSERT_GT(steps, 0);
    EXPECT_LE(steps * kStepMs, int(longest) + 2 * kStepMs);
}
