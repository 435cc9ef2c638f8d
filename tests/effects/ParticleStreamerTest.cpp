#include "effects/AnimationEffect.h"
#include "effects/BloodSplat.h"
#include "effects/ParticleStreamer.h"

#include "EffectWorldTest.h"

#include <cmath>
#include <limits>

namespace
{
class ParticleStreamerTest : public CEffectWorldTest
{
protected:
    CParticleStreamer* Throw(const vect2f& at, const vect2f& velocity, int lifetime)
    {
        auto* streamer = new CParticleStreamer(&Entities(), at, velocity, lifetime);
        streamer->SetColour(CColour(0.4f, 0.7f, 0.2f, 1.0f))->SetWallCollision(true);
        Entities().AddEntity(streamer, false);
        return streamer;
    }
    // Particles made over the first ms of flight, before any can have died
    // (the shortest lives 500 ms).
    size_t EmittedIn(int ms)
    {
        CParticleStreamer streamer(&Entities(), vect2f(100, 100), vect2f(10, 0), 1000);
        for (int t = 0; t < ms; t += kStepMs)
            streamer.Update(kStepMs);
        return streamer.GetParticles().GetSize();
    }
};
} // namespace

// The trail is densest at the start and thins towards the end; detail 0
// keeps 0.3 of it. Whatever the arguments, the interval stays a usable wait.
TEST_F(ParticleStreamerTest, IntervalThinsOverTheFlightAndWithTheDetail)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int remaining, total;
        float detail;
        int interval;
    };
    for (const Case& c : {
             Case{1000, 1000, 1.0f, 2},  // 5 / 2
             Case{500, 1000, 1.0f, 6},   // int(12.5) / 2
             Case{0, 1000, 1.0f, 10},    // 20 / 2
             Case{1000, 1000, 0.0f, 8},  // 2.5 / 0.3
             Case{0, 1000, 0.0f, 33},    // 10 / 0.3
             Case{0, 0, 1.0f, 10},       // no flight: at its end, not 0 / 0
             Case{1000, 1000, -4.0f, 1}, // a detail no preference gives: never 0 or less
             Case{1000, 1000, nan, 1},
         })
        EXPECT_EQ(CStreamFlight::Interval(c.remaining, c.total, c.detail), c.interval)
            << c.remaining << "/" << c.total << " at " << c.detail;
}

TEST_F(ParticleStreamerTest, DetailZeroEmitsAboutAThirdAsMuch)
{
    size_t full = 0, least = 0;
    {
        CDetailScope detail(1.0f);
        full = EmittedIn(400);
    }
    {
        CDetailScope detail(0.0f);
        least = EmittedIn(400);
    }
    ASSERT_GT(full, 100u);
    const float share = float(least) / float(full);
    EXPECT_GT(share, 0.25f);
    EXPECT_LT(share, 0.4f);
}

// The world carries the streamer; its trail is left where it flew, in its
// colour, and at the end of its life it lies still and splashes once.
TEST_F(ParticleStreamerTest, FliesEmittingThenSplashesOnceAndGoes)
{
    CParticleStreamer* streamer = Throw(vect2f(80, 100), vect2f(20, 0), 500);
    // The step that takes it in moves it, but updates it from the next on.
    StepWorld(*world, kStepMs);
    int steps = 0;
    for (; streamer->GetRemainingLife() > 0; ++steps)
        StepWorld(*world, kStepMs);
    EXPECT_EQ(steps, 32); // 500 ms in steps of 16
    EXPECT_NEAR(streamer->GetPos().x, 80.0f + 20.0f * 32 * 0.016f, 0.01f) << "stopped in its last update";
    EXPECT_EQ(streamer->GetVel(), vect2f());
    EXPECT_EQ(Count<CBloodSplat>(), 1);
    EXPECT_EQ(Count<CAnimationEffect>(), 1);

    const CParticleQueue& trail = streamer->GetParticles();
    ASSERT_GT(trail.GetSize(), 50u);
    for (size_t i = 0; i < trail.GetSize(); ++i)
    {
        EXPECT_GE(trail[i].position.x, 79.0f);
        EXPECT_LE(trail[i].position.x, 91.0f);
        // The first keyframe's tint: the colour x 0.7 x 0.67 to 1, alpha too.
        const CColour& c0 = trail[i].GetKeyframe(0).colour;
        EXPECT_NEAR(c0.r / c0.g, 0.4f / 0.7f, 1e-4f);
        EXPECT_GE(c0.a, 0.7f * 0.67f - 1e-4f);
        EXPECT_LE(c0.a, 0.7f + 1e-4f);
    }

    const size_t left = trail.GetSize();
    StepWorld(*world, kStepMs);
    EXPECT_LE(trail.GetSize(), left) << "nothing more is emitted";
    EXPECT_EQ(Count<CBloodSplat>(), 1) << "the splash is made once";
    EXPECT_GT(StepsUntilGone(streamer), 0) << "gone once its particles are";
}

TEST_F(ParticleStreamerTest, AWallInTheFirstStepEndsTheFlightAtOnce)
{
    // The headless map's floor ends 30 units in from the map's edge.
    CParticleStreamer* streamer = Throw(vect2f(31.5f, 100), vect2f(-200, 0), 2000);
    StepWorld(*world, kStepMs);
    EXPECT_EQ(streamer->GetRemainingLife(), 0);
    EXPECT_EQ(streamer->GetVel(), vect2f());
    EXPECT_EQ(Count<CBloodSplat>(), 1);
    EXPECT_GT(StepsUntilGone(streamer), 0);
}

TEST_F(ParticleStreamerTest, NoLifeMeansNoTrailNoSplashAndGoneAtOnce)
{
    CParticleStreamer* streamer = Throw(vect2f(100, 100), vect2f(20, 0), 0);
    streamer->OnWallCollision(); // a flight that never started has nothing to end
    EXPECT_EQ(StepsUntilGone(streamer, 2), 2) << "taken in, then gone on its first update";
    EXPECT_EQ(Count<CBloodSplat>(), 0);
    EXPECT_EQ(Count<CAnimationEffect>(), 0);
}
