#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "human/Turret.h"
#include "human/WeaponTurret.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;
const vect2f kTurretPos(100.0f, 100.0f);

// A level with a finished turret at its centre and fakes for upgrades,
// mutations and effects.
struct Range
{
    Range()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMarineUpgradeManager>(&upgrades), Attach<IMutationManager>(&mutations),
                     Attach<IEffectSpawner>(&effects)})))
    {
        CRandomGenerator::GetInstance().Seed(11u);
        turret = new CTurret(&Entities(), kTurretPos);
        Entities().AddEntity(turret, true);
        turret->CompleteBuilding();
        MergePendingEntitiesOf(*world);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    // A shootable, notable target of the team, offset from the turret.
    CTestEntity* AddTarget(const vect2f& offset, int hitPoints = 1000000, Entity_TeamId team = TEAM_RED)
    {
        auto* target = new CTestEntity(&Entities(), kTurretPos + offset, 1.0f, hitPoints);
        target->SetTeam(team);
        target->SetNotable(true);
        target->SetFlag(true, EF_SHOOTABLE);
        Entities().AddEntity(target, true);
        MergePendingEntitiesOf(*world);
        return target;
    }
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, kStep);
    }
    // The weapon's angle, as a heading towards the point in degrees.
    static float HeadingTo(const vect2f& offset) { return offset.GetAngle() * 180.0f / 3.14159265f; }

    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CTurret* turret = nullptr;
};

// The shortest way between two headings, in degrees.
float AngleBetween(float a, float b)
{
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

TEST(Turret, KillsAnAlienThatComesIntoRange)
{
    Range range;
    // Followed by handle: the world removes it at the end of the step it dies in.
    const EHandle<CTestEntity> alien(range.AddTarget(vect2f(60.0f, 0.0f), 20000));
    alien.GetPtr()->SetVel(vect2f(-5.0f, 0.0f));
    range.Step(3 * 1000 / kStep);
    ASSERT_NE(alien.GetPtr(), nullptr);
    ASSERT_GT(alien.GetPtr()->GetPos().x - kTurretPos.x, 36.0f);
    EXPECT_EQ(alien.GetPtr()->GetHitPoints(), 20000) << "out of range it is left alone";
    range.Step(20 * 1000 / kStep);
    EXPECT_EQ(alien.GetPtr(), nullptr) << "killed, and gone from the world";
}

TEST(Turret, AnOrderedTargetIsKeptOverANearerOneUntilItLeavesRange)
{
    Range range;
    CTestEntity* far = range.AddTarget(vect2f(0.0f, 30.0f));
    range.AddTarget(vect2f(10.0f, 0.0f));
    range.turret->GetOrders().IssueCommandAt(ICommandable::CT_ATTACK, far->GetPos(), far, false);
    range.Step(60);
    EXPECT_EQ(range.turret->GetForcedTarget(), far);
    EXPECT_LT(AngleBetween(range.turret->GetWeapon().GetAngle(), 90.0f), 10.0f)
        << "the head stays on the ordered target";
    EXPECT_LT(far->GetHitPoints(), far->GetMaxHitPoints());

    // Beyond 35 units the order is dropped and the turret takes the nearest again.
    far->SetPos(kTurretPos + vect2f(0.0f, 36.0f));
    range.Step(60);
    EXPECT_EQ(range.turret->GetForcedTarget(), nullptr);
    EXPECT_LT(AngleBetween(range.turret->GetWeapon().GetAngle(), 0.0f), 10.0f);
}

TEST(Turret, OnlyAFinishedTurretLooksForTargets)
{
    Range range;
    auto* blueprint = new CTurret(&range.Entities(), kTurretPos + vect2f(-20.0f, 0.0f));
    range.Entities().AddEntity(blueprint, true);
    CTestEntity* alien = range.AddTarget(vect2f(-30.0f, 0.0f));
    range.turret->SetPos(kTurretPos + vect2f(60.0f, 60.0f)); // far from the alien
    const float angle = blueprint->GetWeapon().GetAngle();
    range.Step(30);
    EXPECT_EQ(blueprint->GetWeapon().GetAngle(), angle) << "a blueprint's head never moves";
    EXPECT_EQ(alien->GetHitPoints(), alien->GetMaxHitPoints());
}

// A turret killed earlier in the step (a script's kill, a recycling) is
// stepped like any other entity until the step ends, and still aims.
TEST(Turret, KilledInTheStepItStillAimsThatStep)
{
    Range range;
    range.AddTarget(vect2f(0.0f, 20.0f));
    range.turret->GetWeapon().SetAngle(0.0f);
    range.turret->Kill();
    range.turret->Update(kStep);
    EXPECT_GT(range.turret->GetWeapon().GetAngle(), 0.0f);
}

TEST(Turret, InfestedItTurnsOnMarinesOnlyWhenItSearchesOnceASecond)
{
    Range range;
    range.turret->Infest(false);
    ASSERT_TRUE(range.turret->GetIsInfested());
    range.AddTarget(vect2f(0.0f, 15.0f), 1000000, TEAM_BLUE);
    range.AddTarget(vect2f(0.0f, -15.0f)); // an alien: its own side now
    range.turret->GetWeapon().SetAngle(0.0f);

    // Between searches it has no target, so the head moves on one step a
    // second only.
    int turningSteps = 0;
    for (int i = 0; i < 2000 / kStep; ++i)
    {
        const float before = range.turret->GetWeapon().GetAngle();
        range.Step(1);
        if (range.turret->GetWeapon().GetAngle() != before)
            ++turningSteps;
    }
    EXPECT_GE(turningSteps, 1);
    EXPECT_LE(turningSteps, 3);
    const float angle = range.turret->GetWeapon().GetAngle();
    EXPECT_LT(AngleBetween(angle, 90.0f), AngleBetween(angle, 270.0f)) << "towards the marine, not the alien";

    // A player's turret aims every step.
    Range player;
    player.AddTarget(vect2f(0.0f, 15.0f));
    player.turret->GetWeapon().SetAngle(0.0f);
    turningSteps = 0;
    for (int i = 0; i < 10; ++i)
    {
        const float before = player.turret->GetWeapon().GetAngle();
        player.Step(1);
        if (player.turret->GetWeapon().GetAngle() != before)
            ++turningSteps;
    }
    EXPECT_GE(turningSteps, 5);
}

TEST(Turret, RecyclingAFinishedTurretLeavesTwoAfterImages)
{
    CConstantManager::GetInstance().SetString("TurretBPCost", "4");
    Range range;
    range.upgrades.active.insert(MU_RECYCLE);
    auto* priced = new CTurret(&range.Entities(), kTurretPos + vect2f(20.0f, 0.0f));
    range.Entities().AddEntity(priced, true);
    priced->CompleteBuilding();
    std::set<ICommandable::ECommandType> types;
    priced->GetOrders().GetCommandTypes(types);
    EXPECT_EQ(types,
              (std::set<ICommandable::ECommandType>{ICommandable::CT_RECYCLE, ICommandable::CT_ATTACK}));
    priced->Recycle();
    CConstantManager::GetInstance().SetString("TurretBPCost", "");
    EXPECT_TRUE(priced->GetIsDead());
    EXPECT_EQ(range.effects.lastings[LE_SILHOUETTE].size(), 2u) << "base and head";
}
} // namespace
