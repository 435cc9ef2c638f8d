#include "effects/MedicTrail.h"

#include "EffectTestSupport.h"
#include "effects/EffectServices.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kStep = 16;

struct Flight
{
    Flight() : world(MakeHeadlessWorld())
    {
        CRandomGenerator::GetInstance().Seed(11u);
        bot = new CTestEntity(&EntitiesOf(*world), vect2f(0, 50), 0.5f);
        EntitiesOf(*world).AddEntity(bot, true);
        trail = std::make_unique<CMedicTrail>(&EntitiesOf(*world), bot->GetPos(), vect2f());
        trail->SetFollowed(bot->GetHandleKey())->SetColour(CColour(0.2f, 1.0f, 0.6f, 0.5f));
    }
    // The bot moves that far along x, then the trail steps.
    void Fly(float dx)
    {
        bot->SetPos(bot->GetPos() + vect2f(dx, 0.0f));
        bot->SetVel(vect2f(dx * 1000.0f / kStep, 0.0f));
        trail->Update(kStep);
    }

    HeadlessWorld world;
    CTestEntity* bot = nullptr;
    std::unique_ptr<CMedicTrail> trail;
};
} // namespace

// Glows are paid for by distance, 100 of credit per unit: at full detail a
// glow costs 80 (0.8 units); at detail 0 it costs 266, so five half-unit
// steps buy none and the sixth buys the first and leaves 34 over. Steps of
// half a unit keep the distances exact.
TEST(MedicTrail, EmitsByDistanceFlownScaledByParticleDetail)
{
    struct Case
    {
        float detail;
        float step;
        int steps;
        int glows;
        int credit;
    };
    const Case cases[] = {{1.0f, 0.8f, 1, 1, 0},
                          {1.0f, 0.5f, 3, 1, 70},
                          {0.0f, 0.5f, 5, 0, 250},
                          {0.0f, 0.5f, 6, 1, 34},
                          {1.0f, 0.0f, 9, 0, 0}};
    for (const Case& c : cases)
    {
        CDetailScope detail(c.detail);
        Flight f;
        for (int i = 0; i < c.steps; ++i)
            f.Fly(c.step);
        EXPECT_EQ(static_cast<int>(f.trail->GetParticles().GetSize()), c.glows) << c.detail << " " << c.steps;
        EXPECT_EQ(f.trail->GetCredit(), c.credit) << c.detail << " " << c.steps;
    }
}

// Each glow lands within half a unit of the path, keeps the trail's colour,
// stays where it was made and shrinks from 0.65 to nothing in 670 ms.
TEST(MedicTrail, GlowsStayWhereMadeInTheTrailsColourAndShrinkAway)
{
    CDetailScope detail(1.0f);
    Flight f;
    f.Fly(4.0f);
    ASSERT_EQ(f.trail->GetParticles().GetSize(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const CParticle& p = f.trail->GetParticles()[i];
        EXPECT_NEAR(p.position.y, 50.0f, 0.5001f);
        EXPECT_GE(p.position.x, -0.5001f);
        EXPECT_LE(p.position.x, 4.0f + 0.5001f);
        EXPECT_EQ(p.velocity, vect2f());
        EXPECT_FLOAT_EQ(p.GetKeyframe(0).scale, 0.65f);
        EXPECT_FLOAT_EQ(p.GetKeyframe(0).duration, 670.0f);
        EXPECT_FLOAT_EQ(p.GetKeyframe(1).scale, 0.0f);
        EXPECT_EQ(p.colour, CColour(0.2f, 1.0f, 0.6f, 0.5f));
    }
    // Normalised with the fast inverse square root, good to 0.2 %.
    EXPECT_NEAR(f.trail->GetVel().x, 80.0f, 0.16f) << "the bot's heading at 80 units/s";
}

// A hovering bot keeps its trail; once the bot is gone the trail stops for
// good and ends when its glows have faded.
TEST(MedicTrail, OutlivesItsBotOnlyUntilItsGlowsFade)
{
    CDetailScope detail(1.0f);
    Flight f;
    f.Fly(1.6f);
    for (int t = 0; t < 1000; t += kStep)
        f.trail->Update(kStep);
    EXPECT_FALSE(f.trail->GetIsDead()) << "waits for its bot to move again";

    f.Fly(1.6f);
    ASSERT_EQ(f.trail->GetParticles().GetSize(), 2u);
    f.bot->Kill();
    StepWorld(*f.world, kStep);
    f.trail->Update(kStep);
    EXPECT_EQ(f.trail->GetFollowed(), 0);
    EXPECT_EQ(f.trail->GetVel(), vect2f());
    int ms = kStep;
    while (!f.trail->GetIsDead() && ms < 2000)
    {
        f.trail->Update(kStep);
        ms += kStep;
    }
    EXPECT_TRUE(f.trail->GetIsDead());
    EXPECT_LE(ms, 700);
}

// The heal bot's trail request gets a trail that follows the bot in the
// named colour.
TEST(MedicTrail, TheEffectServicesMakeATrailFollowingTheBot)
{
    HeadlessWorld world = MakeHeadlessWorld();
    auto* bot = new CTestEntity(&EntitiesOf(*world), vect2f(30, 40), 0.5f);
    EntitiesOf(*world).AddEntity(bot, true);
    CEffectServices services(EntitiesOf(*world));
    std::unique_ptr<CEntity> made(services.Make(LastingRequest::MedicTrail(bot, "HealBotSparkleHuman")));
    auto* trail = dynamic_cast<CMedicTrail*>(made.get());
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetFollowed(), bot->GetHandleKey());
    EXPECT_EQ(trail->GetPos(), vect2f(30, 40));
    EXPECT_EQ(services.Make(LastingRequest::MedicTrail(nullptr, "HealBotSparkleHuman")), nullptr);
}
