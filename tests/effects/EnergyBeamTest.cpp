#include "effects/CaptureWave.h"
#include "effects/EnergyBeam.h"
#include "effects/EffectServices.h"

#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

void RunFor(CEntity& effect, int ms)
{
    for (int t = 0; t < ms; t += kStep)
        effect.Update(kStep);
}
} // namespace

// The fade runs on the square root of the time gone: 500 ms of 2000 is a
// quarter, whose root 0.5 halves the colour and brings the width 3 halfway
// to its faded 0.5.
TEST(EnergyBeam, FadesOnTheRootOfItsTimeGoneAndEndsAfterTwoSeconds)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CEnergyBeam beam(&EntitiesOf(*world), vect2f(10, 10), vect2f(50, 10));
    EXPECT_FLOAT_EQ(beam.GetDrawnWidth(), 3.0f);
    EXPECT_FLOAT_EQ(beam.GetDrawnColour().a, 0.5f);

    beam.Update(500);
    EXPECT_FLOAT_EQ(beam.GetFade(), 0.5f);
    EXPECT_FLOAT_EQ(beam.GetDrawnWidth(), 1.75f);
    const CColour c = beam.GetDrawnColour();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.15f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FALSE(beam.GetIsDead());

    beam.Update(1499);
    EXPECT_FALSE(beam.GetIsDead());
    beam.Update(1);
    EXPECT_TRUE(beam.GetIsDead());
    EXPECT_FLOAT_EQ(beam.GetDrawnWidth(), 0.5f);
}

// A unit that holds its beam restarts it each step: it stays at full
// strength however long it is held, and fades only once let go.
TEST(EnergyBeam, ARestartedBeamStaysFullUntilLetGo)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CEnergyBeam beam(&EntitiesOf(*world), vect2f(10, 10), vect2f(50, 10));
    for (int t = 0; t < 5000; t += kStep)
    {
        beam.SetStart(vect2f(10.0f + t / 1000.0f, 10));
        beam.SetEnd(vect2f(50, 10.0f + t / 1000.0f));
        beam.Restart();
        beam.Update(kStep);
    }
    EXPECT_FALSE(beam.GetIsDead());
    EXPECT_EQ(beam.GetRemaining(), CEnergyBeam::kFadeMs - kStep);
    EXPECT_NEAR(beam.GetPos().x, 15.0f, 0.02f) << "the start is the entity's position";
    RunFor(beam, CEnergyBeam::kFadeMs);
    EXPECT_TRUE(beam.GetIsDead());
}

// The weapons' beam request gets a real beam with the look they asked for.
TEST(EnergyBeam, TheEffectServicesMakeBeamsInTheLookAskedFor)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CEffectServices services(EntitiesOf(*world));
    EnergyBeamLook look;
    look.width = 5.0f;
    look.colour = CColour(0.2f, 0.4f, 1.0f, 1.0f);
    std::unique_ptr<CEntity> made(
        services.Make(LastingRequest::EnergyBeam(vect2f(1, 2), vect2f(30, 40), look)));
    auto* beam = dynamic_cast<CEnergyBeam*>(made.get());
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->GetDrawnWidth(), 5.0f);
    EXPECT_FLOAT_EQ(beam->GetDrawnColour().b, 1.0f);
    EXPECT_EQ(beam->GetEnd(), vect2f(30, 40));
    EXPECT_EQ(beam->GetPos(), vect2f(1, 2));
}

// A capture wave of 1000 ms and radius 10 is at (1 - 0.5)^2 x 10 = 2.5 and
// a quarter of its colour halfway, and lives exactly its duration.
TEST(CaptureWave, ShootsOutAndFadesOnSquaresAndLivesItsDuration)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CCaptureWave wave(&EntitiesOf(*world), vect2f(20, 20), 1000, 10.0f, "CaptureWave");
    wave.SetColour(CColour(1.0f, 0.8f, 0.4f, 1.0f));
    EXPECT_FLOAT_EQ(wave.GetRingRadius(), 0.0f);
    wave.Update(500);
    EXPECT_FLOAT_EQ(wave.GetRingRadius(), 2.5f);
    EXPECT_FLOAT_EQ(wave.GetRingColour().r, 0.25f);
    EXPECT_FLOAT_EQ(wave.GetRingColour().b, 0.1f);
    EXPECT_FLOAT_EQ(wave.GetRingColour().a, 0.25f);
    wave.Update(499);
    EXPECT_FALSE(wave.GetIsDead());
    wave.Update(1);
    EXPECT_TRUE(wave.GetIsDead());
}

// The world's capture-wave request puts a real wave into the world.
TEST(CaptureWave, TheEffectServicesAddAWaveToTheWorld)
{
    HeadlessWorld world = MakeHeadlessWorld();
    CEffectServices services(EntitiesOf(*world));
    services.Flash(FlashRequest::CaptureWave(vect2f(40, 60), 80.0f, 500));
    MergePendingEntitiesOf(*world);
    const CCaptureWave* wave = nullptr;
    for (CEntity* e : EntityListOf(*world))
        if (auto* w = dynamic_cast<CCaptureWave*>(e))
            wave = w;
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetPos(), vect2f(40, 60));
    EXPECT_EQ(wave->GetRemaining(), 500);
    EXPECT_EQ(wave->GetTeam(), TEAM_NONE);
}
