#include "human/InspirationFX.h"
#include "human/SuperInspirationFX.h"

#include "MarineRig.h"

#include "effects/Particle.h"

#include <gtest/gtest.h>

namespace
{
TEST(InspirationFXTest, EmissionPeriodFollowsTheOwnersSize)
{
    struct Case
    {
        float radius;
        int period;
    };
    const Case cases[] = {{CHuman::kRadius, 8}, {1.0f, 10}, {3.5f, 3}, {10.0f, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(InspirationEmitPeriod(c.radius), c.period) << c.radius;
}

TEST(InspirationFXTest, BoostTrailShowsOnlyWhileTheMarineWalksAndEndsWithTheBoost)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    StepWorld(*rig.world, kStep);
    marine->GetInspiration().Inspire(5.0f, false);
    auto* fx = dynamic_cast<CInspirationFX*>(marine->GetInspiration().GetInspirationFX());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetOwner(), marine);

    // Standing still: the boost runs, but no trail.
    StepWorld(*rig.world, kStep);
    StepWorld(*rig.world, kStep);
    EXPECT_EQ(fx->GetParticles().GetSize(), 0u);

    // Walking with the boost kept up: a trail in the player's blue-green.
    marine->MoveTo(vect2f(150, 100));
    for (int t = 0; t < 200; t += kStep)
    {
        marine->GetInspiration().Inspire(5.0f, false);
        StepWorld(*rig.world, kStep);
    }
    ASSERT_GT(fx->GetParticles().GetSize(), 0u);
    EXPECT_EQ(marine->GetInspiration().GetInspirationFX(), fx) << "one effect, however often the boost is renewed";
    const CParticle& particle = fx->GetParticles()[0];
    const CColour& lit = particle.GetKeyframe(1).colour;
    EXPECT_GT(lit.b, lit.r);
    EXPECT_LT((particle.position - marine->GetPos()).Length(), 3.0f) << "left where the marine walked";

    // Without renewal the boost ends, the effect lets go and, once its
    // particles have faded, is gone.
    const EHandle<> handle(fx);
    ASSERT_TRUE(
        rig.StepUntil([&] { return handle.GetPtr() == nullptr || handle.GetPtr()->GetIsDead(); }, 3000));
    EXPECT_FALSE(marine->GetInspiration().GetIsBoosted());
}

TEST(InspirationFXTest, InspiredMarineGlowsAnAnnouncementFlaresAndTheGlowEndsWithTheInspiration)
{
    MarineRig rig;
    CHuman* officer = rig.AddMarine(vect2f(100, 100), WT_OFFICER);
    StepWorld(*rig.world, kStep);
    officer->GetInspiration().Inspire(10.0f, true);
    auto* fx = dynamic_cast<CSuperInspirationFX*>(officer->GetInspiration().GetSuperInspirationFX());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetFlare().GetValue(), 450) << "the announcer's own effect flares";

    // The new effect joins the world at the end of a step.
    for (int t = 0; t < 3 * kStep; t += kStep)
        StepWorld(*rig.world, kStep);
    bool flare = false;
    bool converging = false;
    for (size_t i = 0; i < fx->GetParticles().GetSize(); ++i)
    {
        const CParticle& particle = fx->GetParticles()[i];
        // Flares are the large ones at the centre; the others sit around it,
        // relative to the effect.
        flare = flare || particle.GetKeyframe(1).scale >= 3.0f;
        const vect2f inward = particle.GetKeyframe(0).velocity;
        converging = converging || inward.x * particle.position.x + inward.y * particle.position.y < 0.0f;
        EXPECT_LT(particle.position.Length(), CHuman::kRadius + 4.5f);
    }
    EXPECT_TRUE(flare);
    EXPECT_TRUE(converging);

    // The effect moves with the marine.
    officer->MoveTo(vect2f(130, 100));
    for (int t = 0; t < 500; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(fx->GetPos(), officer->GetPos());

    // A second gain does not add a second effect.
    officer->GetInspiration().Add(1000);
    EXPECT_EQ(officer->GetInspiration().GetSuperInspirationFX(), fx);

    const EHandle<> handle(fx);
    ASSERT_TRUE(
        rig.StepUntil([&] { return handle.GetPtr() == nullptr || handle.GetPtr()->GetIsDead(); }, 12000));
    EXPECT_FALSE(officer->GetInspiration().GetIsInspired());
}
} // namespace
