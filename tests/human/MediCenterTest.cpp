/*
 * Tests the shield projector in a headless world where the effect spawner and the upgrade manager
 * are fakes. Shield sets up a finished projector, a test adds a marine at some distance and lets
 * time pass so that the shield grows, then damages the marine. The hit is what sets things going:
 * it may make the marine invulnerable, draw a beam, play a sound and overload the projector, and
 * the tests read those results.
 */
#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "human/MediCenter.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;
const vect2f kCentre(100.0f, 100.0f);

// A finished projector with a marine beside it, the beams and sounds recorded.
struct Shield
{
    // The fakes are declared before the world, so they exist when their addresses are attached and
    // outlive it. The projector is queued, completed and then merged, so each test starts with it
    // in the world.
    Shield()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IEffectSpawner>(&effects), Attach<IMarineUpgradeManager>(&upgrades)})))
    {
        CRandomGenerator::GetInstance().Seed(4u);
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
        projector = new CMediCenter(&EntitiesOf(*world), kCentre);
        EntitiesOf(*world).AddEntity(projector, true);
        projector->CompleteBuilding();
        MergePendingEntitiesOf(*world);
    }
    // Needed because sounds is declared after world and so destroyed first; a sound played while
    // the world goes down must not reach it.
    ~Shield() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    CTestEntity* AddFriend(const vect2f& offset)
    {
        auto* marine = new CTestEntity(&EntitiesOf(*world), kCentre + offset, 1.0f, 100000);
        marine->SetTeam(TEAM_BLUE);
        marine->SetNotable(true);
        EntitiesOf(*world).AddEntity(marine, true);
        MergePendingEntitiesOf(*world);
        return marine;
    }
    // Runs whole steps and rounds up: 18000 ms is exactly 1125 steps, 1000 ms becomes 63 steps or
    // 1008 ms.
    void Step(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            SimulateWorld(*world, kStep);
    }
    int Heard(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    CFakeEffectSpawner effects;
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
    CMediCenter* projector = nullptr;
    std::vector<std::string> sounds;
};

TEST(MediCenter, TheShieldGrowsFromNothingToFortyOverEighteenSeconds)
{
    Shield shield;
    EXPECT_EQ(shield.projector->GetShieldRadius(), 0.0f);
    CTestEntity* marine = shield.AddFriend(vect2f(3.0f, 0.0f));
    marine->Damage(100, DT_NORMAL, 0, vect2f());
    EXPECT_FALSE(marine->GetIsInvulnerable()) << "a shield of radius 0 protects nothing";

    shield.Step(4500);
    // The radius grows with the square root of time: 40 x sqrt(4500 / 18000) = 20. The tolerance
    // covers the rounding to 4512 ms.
    EXPECT_NEAR(shield.projector->GetShieldRadius(), 20.0f, 0.2f) << "a quarter of the time, half the radius";
    shield.Step(18000);
    EXPECT_FLOAT_EQ(shield.projector->GetShieldRadius(), 40.0f);
}

// A projector killed earlier in the step is stepped like any other entity
// until the step ends: its shield still grows in it.
TEST(MediCenter, KilledInTheStepItsShieldStillGrowsThatStep)
{
    Shield shield;
    shield.projector->Kill();
    // Calls Update directly to stay within the step in which the projector was killed.
    shield.projector->Update(kStep);
    EXPECT_GT(shield.projector->GetShieldRadius(), 0.0f);
}

TEST(MediCenter, ShieldsAFriendAgainstResistableHitsOnly)
{
    struct Case
    {
        int type;
        bool shielded;
    } cases[] = {
        {DT_NORMAL, true},       {DT_EXPLOSIVE, true}, {DT_BURN, false},   {DT_GRENADE, false},
        {DT_POISON_TICK, false}, {DT_SNIPER, false},   {DT_STASIS, false},
    };
    for (const Case& c : cases)
    {
        // A new world for each type, so invulnerability or overload from one hit cannot colour the
        // next.
        Shield shield;
        shield.Step(18000);
        CTestEntity* marine = shield.AddFriend(vect2f(20.0f, 0.0f));
        marine->Damage(1000, c.type, 0, vect2f());
        EXPECT_EQ(marine->GetIsInvulnerable(), c.shielded) << "type " << c.type;
        EXPECT_EQ(shield.projector->GetIsOverloaded(), c.shielded) << "type " << c.type;
    }
}

TEST(MediCenter, ASecondHitWithinTheShieldGivesNoNewBeamButAnotherOverload)
{
    Shield shield;
    shield.Step(18000);
    CTestEntity* marine = shield.AddFriend(vect2f(10.0f, 0.0f));
    marine->Damage(1000, DT_NORMAL, 0, vect2f());
    shield.Step(1000);
    EXPECT_FALSE(shield.projector->GetIsOverloaded()) << "the overload lasts 800 ms";
    marine->Damage(1000, DT_NORMAL, 0, vect2f());
    // One beam and one sound in total for both hits, while the overload starts again.
    EXPECT_EQ(shield.effects.lastings[LE_ENERGY_BEAM].size(), 1u);
    EXPECT_EQ(shield.Heard("ShieldProjectorUsed"), 1);
    EXPECT_TRUE(shield.projector->GetIsOverloaded());
}

TEST(MediCenter, TheOverloadHurtsTheProjectorWithoutTriggeringItself)
{
    Shield shield;
    shield.Step(18000);
    CTestEntity* marine = shield.AddFriend(vect2f(10.0f, 0.0f));
    marine->Damage(1000, DT_NORMAL, 0, vect2f());
    const int before = shield.projector->GetHitPoints();
    // 800 ms is 50 steps of 16 ms, of which the last one no longer hurts.
    shield.Step(800);
    // 800000 / 1000 x 16 / 30 = 426 a step, on the 49 steps before the
    // overload's 800 ms run out.
    EXPECT_EQ(before - shield.projector->GetHitPoints(), 49 * 426);
    EXPECT_FALSE(shield.projector->GetIsInvulnerable());
    EXPECT_EQ(shield.effects.lastings[LE_ENERGY_BEAM].size(), 1u);
}

TEST(MediCenter, FriendsOutsideTheDiscAndEnemiesAreNotShielded)
{
    Shield shield;
    shield.Step(18000);
    CTestEntity* far = shield.AddFriend(vect2f(41.5f, 0.0f)); // 40 plus its radius 1, and a bit
    far->Damage(1000, DT_NORMAL, 0, vect2f());
    EXPECT_FALSE(far->GetIsInvulnerable());
    // Well inside the disc, so only the change of team can keep it unshielded.
    CTestEntity* alien = shield.AddFriend(vect2f(5.0f, 0.0f));
    alien->SetTeam(TEAM_RED);
    alien->Damage(1000, DT_NORMAL, 0, vect2f());
    EXPECT_FALSE(alien->GetIsInvulnerable());
}
} // namespace
