#include "effects/BloodFountain.h"
#include "effects/BloodJet.h"
#include "effects/BloodPuff.h"
#include "effects/BloodSplat.h"

#include "EffectTestSupport.h"
#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kStep = 16;

class BloodTest : public ::testing::Test
{
protected:
    BloodTest() : world(MakeHeadlessWorld()) { CRandomGenerator::GetInstance().Seed(37); }

    IEntityWorld* Entities() { return &EntitiesOf(*world); }

    CTestEntity* Owner(float hpFraction)
    {
        auto* owner = new CTestEntity(Entities(), vect2f(60, 60), 2.0f, 1000);
        owner->SetHPFraction(hpFraction);
        Entities()->AddEntity(owner, true);
        return owner;
    }

    // Steps the world until the entity has left it; the steps it took, or -1.
    int StepsUntilGone(const CEntity* entity, int most = 400)
    {
        for (int step = 1; step <= most; ++step)
        {
            StepWorld(*world, kStep);
            if (!IsInWorld(*world, entity))
                return step;
        }
        return -1;
    }

    HeadlessWorld world;
};

// Jet globs of a fountain have three keyframes, the blobs of its puffs four.
int JetGlobs(const CParticleSystem& fountain)
{
    return CountWithKeyframes(fountain, 3);
}
int PuffBlobs(const CParticleSystem& fountain)
{
    return CountWithKeyframes(fountain, 4);
}
} // namespace

TEST_F(BloodTest, SplatGlobsScaleWithSizeAndDetail)
{
    struct Case
    {
        float size, detail;
        int globs;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 50}, {2.0f, 1.0f, 150}, {1.0f, 0.0f, 10}, {0.4f, 1.0f, 0}, {0.5f, 1.0f, 0}};
    for (const Case& c : cases)
    {
        CDetailScope detail(c.detail);
        EXPECT_EQ(CBloodSplat::GlobCount(c.size, c.detail), c.globs) << c.size << " at " << c.detail;
        CBloodSplat splat(Entities(), vect2f(50, 50), c.size);
        EXPECT_EQ(splat.GetParticles().GetSize(), size_t(c.globs)) << c.size << " at " << c.detail;
    }
}

// The slowest glob of a splat lives at most 1900 x 1.2 x size ms, and a
// splat without globs ends at once.
TEST_F(BloodTest, ASplatEndsWithItsSlowestGlob)
{
    auto* splat = new CBloodSplat(Entities(), vect2f(50, 50), 1.0f);
    float longest = 0.0f;
    for (size_t i = 0; i < splat->GetParticles().GetSize(); ++i)
        longest = std::max(longest, LifeOf(splat->GetParticles()[i]));
    EXPECT_LE(longest, 1900.0f * 1.2f);
    Entities()->AddEntity(splat, false);
    const int steps = StepsUntilGone(splat);
    EXPECT_GE(steps * kStep, int(longest));
    EXPECT_LE(steps * kStep, int(longest) + 3 * kStep);

    auto* empty = new CBloodSplat(Entities(), vect2f(50, 50), 0.4f);
    Entities()->AddEntity(empty, false);
    EXPECT_EQ(StepsUntilGone(empty), 2) << "joins at the end of one step, ends in the next";
}

// Puffs thin out by d^1.5: at detail 0 a puff of size 1 keeps 2 blobs and no
// spark; at full detail 20 blobs lie over the sparks.
TEST_F(BloodTest, PuffBlobsLieOverItsSparks)
{
    {
        CDetailScope detail(0.0f);
        CBloodPuff puff(Entities(), vect2f(50, 50), 1.0f, "HumanBloodPuff");
        EXPECT_EQ(CountWithKeyframes(puff, 4), 2);
        EXPECT_EQ(CountWithKeyframes(puff, 3), 0);
    }
    CBloodPuff puff(Entities(), vect2f(50, 50), 1.0f, "HumanBloodPuff");
    EXPECT_EQ(CountWithKeyframes(puff, 4), 20);
    const int sparks = CountWithKeyframes(puff, 3);
    EXPECT_LE(sparks, 8);
    for (int i = 0; i < sparks; ++i)
        EXPECT_EQ(puff.GetParticles()[i].GetKeyframeCount(), 3) << "sparks are drawn first, beneath";
}

TEST(BloodFountainRates, JetsComeFasterTheWorseTheWound)
{
    EXPECT_NEAR(CBloodFountain::JetInterval(0.7f, 1.0f), 8.0f / 0.37f, 1e-3f);
    EXPECT_NEAR(CBloodFountain::JetInterval(0.5f, 1.0f), 8.0f / 0.55f, 1e-3f);
    EXPECT_NEAR(CBloodFountain::JetInterval(0.0f, 0.0f), 8.0f / 0.3f, 1e-3f);
}

// At 0.7 of its hit points the owner bleeds a glob every 21.6 ms and no
// puffs; at 0.5 a glob every 14.5 ms and a 20-blob puff every 545 ms.
TEST_F(BloodTest, AFountainBleedsByItsOwnersWound)
{
    struct Case
    {
        float hp;
        int globsIn160Ms; // counted by hand from the carried remainders
        int puffBlobs;
        int puffPeriod;
    };
    const Case cases[] = {{0.7f, 7, 0, 810}, {0.5f, 10, 20, 545}};
    for (const Case& c : cases)
    {
        CTestEntity* owner = Owner(c.hp);
        CBloodFountain fountain(Entities(), owner);
        EXPECT_EQ(fountain.GetPos(), owner->GetPos());
        for (int step = 0; step < 10; ++step)
            fountain.Update(kStep);
        EXPECT_EQ(JetGlobs(fountain), c.globsIn160Ms) << c.hp;
        EXPECT_EQ(PuffBlobs(fountain), 0) << "the first puff comes after 400 ms";
        for (int step = 0; step < 16; ++step)
            fountain.Update(kStep);
        EXPECT_EQ(PuffBlobs(fountain), c.puffBlobs) << c.hp;
        EXPECT_EQ(fountain.GetPuffPeriod(), c.puffPeriod) << c.hp;
        owner->Kill();
    }
}

// Healed to full, the owner is let go of for good: hurt again later, it
// makes the fountain bleed no more, and the fountain ends with its last glob.
TEST_F(BloodTest, AFountainLetsGoOfAHealedOwner)
{
    CTestEntity* owner = Owner(0.5f);
    auto* fountain = new CBloodFountain(Entities(), owner);
    Entities()->AddEntity(fountain, false);
    for (int step = 0; step < 5; ++step)
        StepWorld(*world, kStep);
    ASSERT_GT(fountain->GetParticles().GetSize(), 0u);
    owner->SetHPFraction(1.0f);
    StepWorld(*world, kStep);
    EXPECT_FALSE(fountain->HasOwner());
    owner->SetHPFraction(0.2f);
    const size_t left = fountain->GetParticles().GetSize();
    StepWorld(*world, kStep);
    EXPECT_LE(fountain->GetParticles().GetSize(), left);
    EXPECT_GT(StepsUntilGone(fountain), 0);
}

TEST_F(BloodTest, AFountainWithoutAnOwnerEndsAtOnce)
{
    CBloodFountain fountain(Entities(), nullptr);
    EXPECT_FALSE(fountain.HasOwner());
    fountain.Update(kStep);
    EXPECT_TRUE(fountain.GetIsDead());
}

TEST_F(BloodTest, AFountainEndsAfterItsOwnerDies)
{
    CTestEntity* owner = Owner(0.3f);
    auto* fountain = new CBloodFountain(Entities(), owner);
    Entities()->AddEntity(fountain, false);
    for (int step = 0; step < 5; ++step)
        StepWorld(*world, kStep);
    owner->Kill();
    StepWorld(*world, kStep);
    const size_t left = fountain->GetParticles().GetSize();
    StepWorld(*world, kStep);
    EXPECT_LE(fountain->GetParticles().GetSize(), left) << "no new globs";
    EXPECT_GT(StepsUntilGone(fountain), 0);
}

// From every 5 ms at the start to every 20 at the end, longer at lower detail.
TEST(BloodJetRates, IntervalsStretchOverTheJetsLife)
{
    struct Case
    {
        int remaining, life;
        float detail;
        int interval;
    };
    const Case cases[] = {
        {2000, 2000, 1.0f, 5}, {1000, 2000, 1.0f, 8}, {0, 2000, 1.0f, 20}, {2000, 2000, 0.0f, 50},
        {0, 2000, 0.0f, 200},  {0, 0, 1.0f, 20}, // a jet of no life is at its end, not a division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBloodJet::Interval(c.remaining, c.life, c.detail), c.interval)
            << c.remaining << "/" << c.life << " at " << c.detail;
}

// The accumulator starts at 5: the first step throws four globs, the next three.
TEST_F(BloodTest, AJetSquirtsFourGlobsThenThree)
{
    CBloodJet jet(Entities(), vect2f(50, 50), vect2f(0, -1), 1.0f, 2000, 0);
    jet.Update(kStep);
    EXPECT_EQ(jet.GetParticles().GetSize(), 4u);
    jet.Update(kStep);
    EXPECT_EQ(jet.GetParticles().GetSize(), 7u);
    EXPECT_EQ(jet.GetRemainingLife(), 2000 - 2 * kStep);
}

TEST_F(BloodTest, AJetStopsWhenItsOwnerLeavesTheLevel)
{
    CTestEntity* owner = Owner(0.5f);
    auto* jet = new CBloodJet(Entities(), vect2f(50, 50), vect2f(1, 0), 1.0f, 3000, owner->GetHandleKey());
    Entities()->AddEntity(jet, false);
    for (int step = 0; step < 5; ++step)
        StepWorld(*world, kStep);
    ASSERT_GT(jet->GetParticles().GetSize(), 0u);
    owner->Kill();
    StepWorld(*world, kStep);
    const size_t left = jet->GetParticles().GetSize();
    StepWorld(*world, kStep);
    EXPECT_EQ(jet->GetOwnerKey(), 0);
    EXPECT_EQ(jet->GetRemainingLife(), 0);
    EXPECT_LE(jet->GetParticles().GetSize(), left) << "no new globs";
    const int steps = StepsUntilGone(jet);
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps * kStep, 3000) << "well before its life would have ended";
}

// Globs fly the way the jet points, within its spread; the jet keeps that
// way, in radians (a whole turn more along or below the x axis), as its
// angle. A bioweapon jet takes the bioweapon's colour.
TEST_F(BloodTest, AJetSquirtsWhereItPoints)
{
    TiXmlDocument colours;
    colours.Parse(R"(<colours><colour id="BioweaponPuff" color="#80ff40"/></colours>)");
    CColourManager::GetInstance().Initialize(colours.RootElement());
    CBloodJet jet(Entities(), vect2f(50, 50), vect2f(0, -3), 1.0f, 2000, 0);
    EXPECT_FLOAT_EQ(jet.GetAngle(), 1.5f * PI);
    EXPECT_FLOAT_EQ(CBloodJet(Entities(), vect2f(50, 50), vect2f(-1, 1), 1.0f, 2000, 0).GetAngle(),
                    0.75f * PI);
    jet.SetBioweapon();
    EXPECT_EQ(jet.GetColour(), CColourManager::GetInstance().GetColour("BioweaponPuff"));
    for (int step = 0; step < 5; ++step)
        jet.Update(kStep);
    for (size_t i = 0; i < jet.GetParticles().GetSize(); ++i)
    {
        const CParticle& p = jet.GetParticles()[i];
        const vect2f v = p.GetKeyframe(1).velocity;
        if (v.Length() > 0.01f)
        {
            EXPECT_LT(v.x / v.Length(), std::sin(0.4f) + 1e-4f) << i;
        }
        EXPECT_LT(v.y, 1e-4f) << i;
        EXPECT_EQ(p.GetKeyframe(1).colour, jet.GetColour() * 0.5f) << i;
    }
    CColourManager::GetInstance().Clear();
}
