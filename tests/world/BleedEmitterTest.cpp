#include "world/core/BleedEmitter.h"

#include "engine/Preferences.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

class BleedEmitterTest : public ::testing::Test
{
protected:
    BleedEmitterTest()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects))),
          savedDetail(Preferences::GetInstance().GetParticlesDetail())
    {
        CRandomGenerator::GetInstance().Seed(37);
        hive = new CTestEntity(&EntitiesOf(*world), vect2f(100, 100), 6.0f, 1000);
        EntitiesOf(*world).AddEntity(hive, true);
    }
    ~BleedEmitterTest() override { Preferences::GetInstance().SetParticlesDetail(savedDetail); }

    // Ends the jets made so far, as their own lives would, and lets the
    // world remove them.
    void EndJets(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (CEntity* jet = effects.madeBloodJets[i].GetPtr())
                jet->Kill();
        StepWorld(*world, kStep);
    }

    CFakeEffectSpawner effects;
    HeadlessWorld world;
    float savedDetail;
    CTestEntity* hive = nullptr;
};
} // namespace

// The jets a wound calls for: wound^1.5 of the maximum, scaled by half to
// all of it with the detail, each product truncated; never below the minimum.
TEST_F(BleedEmitterTest, TheWoundAndTheDetailSetHowManyJetsSpurt)
{
    struct Case
    {
        int maximum;
        float wound, detail;
        int minimum, jets;
    };
    for (const Case& c : {
             Case{15, 0.64f, 1.0f, 0, 7}, // 15 x 0.512 = 7.68
             Case{15, 0.64f, 0.5f, 0, 5}, // int(7 x 0.75)
             Case{15, 1.0f, 0.0f, 0, 7},  // half of 15 at detail 0
             Case{7, 1.0f, 1.0f, 0, 7},
             Case{15, 0.0f, 1.0f, 0, 0}, // unhurt
             Case{15, 0.0f, 1.0f, 10, 10},
             Case{15, 1.5f, 1.0f, 0, 15}, // a wound beyond whole counts as whole
             Case{15, -2.0f, 1.0f, 0, 0},
         })
        EXPECT_EQ(CBleedEmitter::TargetJets(c.maximum, c.wound, c.detail, c.minimum), c.jets)
            << c.maximum << " " << c.wound << " " << c.detail << " " << c.minimum;
}

// A hive at 36% keeps 7 jets spurting round it, makes new ones as old ones
// end, and stops 10 s after its last hit until it is hit again.
TEST_F(BleedEmitterTest, AWoundedHiveKeepsItsJetsForTenSecondsAfterAHit)
{
    Preferences::GetInstance().SetParticlesDetail(1.0f);
    hive->SetHPFraction(0.36f);
    CBleedEmitter bleeding(hive, 15);
    bleeding.Update(kStep);
    ASSERT_EQ(effects.spills[SK_BLOOD_JET].size(), 7u);
    for (const auto& jet : effects.spills[SK_BLOOD_JET])
    {
        const float distance = (jet.position - hive->GetPos()).Length();
        EXPECT_GE(distance, 0.5f * 7.0f - 1e-3f);
        EXPECT_LE(distance, 0.9f * 7.0f + 1e-3f);
        EXPECT_EQ(jet.ownerKey, hive->GetHandleKey());
        EXPECT_FALSE(jet.bioweapon);
        EXPECT_GE(jet.speed, 0.7f);
        EXPECT_LE(jet.speed, 0.7f + 0.8f * 0.64f + 1e-4f);
        EXPECT_GE(jet.lifeMs, 2500);
        EXPECT_LE(jet.lifeMs, 3500);
    }
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 7u) << "all seven still spurt";

    EndJets(3);
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 10u) << "three new ones for the three gone";
    EXPECT_EQ(bleeding.GetJets().size(), 7u);

    for (int t = 3 * kStep; t < CBleedEmitter::kPeriodMs; t += kStep)
        bleeding.Update(kStep);
    EXPECT_EQ(bleeding.GetCountdown(), 0);
    EndJets(10);
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 10u) << "no bleeding long after the last hit";

    bleeding.Restart();
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 17u);
}

// The boss set to bleed keeps its ten fast green jets at full health and
// without being hit.
TEST_F(BleedEmitterTest, AMinimumKeepsFastBioweaponJetsWhateverTheHealth)
{
    CBleedEmitter bleeding(hive, 15);
    bleeding.SetMinimum(10);
    for (int t = 0; t <= CBleedEmitter::kPeriodMs; t += kStep)
        bleeding.Update(kStep);
    ASSERT_EQ(bleeding.GetCountdown(), 0);
    ASSERT_EQ(effects.spills[SK_BLOOD_JET].size(), 10u);
    for (const auto& jet : effects.spills[SK_BLOOD_JET])
    {
        EXPECT_TRUE(jet.bioweapon);
        EXPECT_LE(jet.speed, 3.0f);
    }
    EXPECT_GT(effects.spills[SK_BLOOD_JET][0].speed + effects.spills[SK_BLOOD_JET][1].speed +
                  effects.spills[SK_BLOOD_JET][2].speed,
              3 * 1.5f)
        << "up to 3, not the unhurt owner's 0.7";
    bleeding.SetMinimum(0);
    EndJets(10);
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 10u);
}

// Effects that make no jet leave the wound dry: the emitter asks once a step
// and does not loop for ever.
TEST_F(BleedEmitterTest, EffectsThatMakeNoJetLeaveTheWoundDry)
{
    hive->SetHPFraction(0.0f);
    effects.refuseBloodJets = true;
    CBleedEmitter bleeding(hive, 15);
    bleeding.Update(kStep);
    EXPECT_EQ(effects.spills[SK_BLOOD_JET].size(), 1u) << "asked once, then given up for the step";
    EXPECT_TRUE(bleeding.GetJets().empty());

}
