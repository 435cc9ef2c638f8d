/*
 * Builds towers at one fixed spot and checks how they grow, choose and drop targets, aim and fire,
 * send out defenders, heal, die and handle their carapace. Threats are offered by calling
 * OnThreatNearby, and the world is then stepped 16 ms at a time so that timers and the turning
 * head do the rest. Step counts are therefore written as milliseconds / 16, with a step or two
 * more or less to land clearly on one side of a limit.
 */
#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/DefTower.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/StatManager.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

struct TowerRig : AlienRig
{
    // Places a tower at kSpot. It is born growing; ResetAnimations ends that at once, which spares
    // a test the steps of kGrowthMs.
    template <class Kind> Kind* AddTower(bool grown = true)
    {
        Kind* tower = Add(new Kind(&Entities(), kSpot));
        if (grown)
            tower->ResetAnimations();
        return tower;
    }
    int CountAliens()
    {
        // Defenders sent out during the test may still be pending, and the loop sees merged
        // entities alone.
        MergePendingEntitiesOf(*world);
        int count = 0;
        for (CEntity* e : EntityListOf(*world))
            count += dynamic_cast<CBaseZombie*>(e) && !e->GetIsDead() ? 1 : 0;
        return count;
    }
};

TEST(DefTower, GrowingTowerIgnoresThreatsAndTakesDoubleDamage)
{
    struct Case
    {
        bool grown;
        int type;
        int amount;
        // Growing doubles a normal 100 to 200 and turns an explosive 100 into 400. Once grown,
        // both cost 100, a grenade costs fifteen times its amount and burning a tenth.
        int lost;
    } cases[] = {
        {false, DT_NORMAL, 100, 200},   {false, DT_EXPLOSIVE, 100, 400}, {true, DT_NORMAL, 100, 100},
        {true, DT_EXPLOSIVE, 100, 100}, {true, DT_GRENADE, 100, 1500},   {true, DT_BURN, 1000, 100},
        {true, 128, 1000, 0}, // immune once grown
    };
    for (const Case& c : cases)
    {
        TowerRig rig;
        CCactus* tower = rig.AddTower<CCactus>(c.grown);
        tower->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(CDefTower::kHitPoints - tower->GetHitPoints(), c.lost)
            << "type " << c.type << (c.grown ? " grown" : " growing");
    }

    TowerRig rig;
    CCactus* growing = rig.AddTower<CCactus>(false);
    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(10.0f, 0.0f));
    growing->OnThreatNearby(marine);
    EXPECT_EQ(growing->GetTarget(), nullptr);
    // The division rounds down, so one more step makes sure that the growing time has passed.
    rig.Step(CDefTower::kGrowthMs / 16 + 1);
    EXPECT_FALSE(growing->GetIsGrowing());
    growing->OnThreatNearby(marine);
    EXPECT_EQ(growing->GetTarget(), marine);
}

TEST(DefTower, KeepsAStrongerTargetButDropsAnInvulnerableOne)
{
    TowerRig rig;
    CCactus* tower = rig.AddTower<CCactus>();
    CTestEntity* first = rig.AddMarine(kSpot + vect2f(10.0f, 0.0f));
    CTestEntity* second = rig.AddMarine(kSpot + vect2f(0.0f, 10.0f));
    first->SetBaseThreat(50.0f);
    first->SetThreatScale(100.0f);
    second->SetBaseThreat(100.0f);

    tower->OnThreatNearby(first);
    tower->OnThreatNearby(second);
    EXPECT_EQ(tower->GetTarget(), first) << "150 full threat beats a newcomer's 100";

    second->ApplyInvulnerability(5000);
    // Far above the 150 of the current target, so invulnerability alone can be what holds the
    // tower back.
    second->SetBaseThreat(1000.0f);
    tower->OnThreatNearby(second);
    EXPECT_EQ(tower->GetTarget(), first) << "never swaps for one it cannot hurt";

    second->RemoveInvulnerability();
    // Far below 150, so the swap can come from the first marine's invulnerability but not from
    // threat.
    second->SetBaseThreat(10.0f);
    first->ApplyInvulnerability(5000);
    tower->OnThreatNearby(second);
    EXPECT_EQ(tower->GetTarget(), second) << "an invulnerable target gives way";
}

// The re-check's period starts over only after a check: a tower that waited
// without a target checks the next one it takes in its very next step.
TEST(DefTower, ChecksANewTargetAtOnceAfterWaitingWithoutOne)
{
    TowerRig rig;
    CCactus* tower = rig.AddTower<CCactus>();
    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(10.0f, 0.0f));
    // 62 + 2 steps make 1024 ms, a little over a second of waiting without a target.
    rig.Step(1000 / 16 + 2);
    tower->OnThreatNearby(marine);
    ASSERT_EQ(tower->GetTarget(), marine);
    marine->SetIsInvisible(true); // no longer a target it may keep
    rig.Step();
    EXPECT_EQ(tower->GetTarget(), nullptr);
}

TEST(DefTower, FiresOnlyWithItsHeadOnTargetAndReloadsByRange)
{
    struct Case
    {
        float distance;
        int reload;
    } cases[] = {{20.0f, 1000}, {30.5f, 1000}, {40.0f, 1487}};
    for (const Case& c : cases)
    {
        TowerRig rig;
        CCactus* tower = rig.AddTower<CCactus>();
        rig.mutations.active.insert(ZU_BOMBARDMENT);
        // The mutation is entered in the active set and also announced to the tower, as two
        // separate steps.
        tower->OnMutationActivated(ZU_BOMBARDMENT);
        CTestEntity* marine = rig.AddMarine(kSpot + vect2f(c.distance, 0.0f));
        tower->SetHeadAngle(90.0f);
        tower->OnThreatNearby(marine);
        ASSERT_EQ(tower->GetTarget(), marine);

        // 90 degrees to turn at 8 a step: the head enters the 10-degree cone after
        // ten or eleven steps and stops within 5.
        rig.Step(8);
        // Eight steps turn 64 degrees and leave 26, still outside the cone, so nothing may have
        // been fired.
        EXPECT_TRUE(rig.effects.launches[LK_SPIKE].empty()) << c.distance;
        EXPECT_LT(tower->GetHeadAngle(), 90.0f);
        rig.Step(4);
        ASSERT_EQ(rig.effects.launches[LK_SPIKE].size(), 1u) << c.distance;
        EXPECT_EQ(tower->GetAttackTimer().GetMaximum(), c.reload) << c.distance;
        EXPECT_FLOAT_EQ(tower->GetHeadAngle(), 0.0f);
    }
}

TEST(DefTower, SpawnNodeSendsDefendersAtItsTarget)
{
    TowerRig rig;
    CSpawnNode* node = rig.AddTower<CSpawnNode>();
    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f));
    // The head already points at the marine, so no turning delays the first defender.
    node->SetHeadAngle(0.0f);
    node->OnThreatNearby(marine);
    // 62 steps make 992 ms: defenders come at about 0, 400 and 800, and the fourth would be due at
    // 1200.
    rig.Step(1000 / 16);
    // One at once, then one every 400 ms.
    EXPECT_EQ(rig.CountAliens(), 3);
    EXPECT_EQ(rig.CountSounds("SpawnTowerSpawns"), 3);
}

// A node planted in rock sends a defender at every attack all the same,
// where its draws put it: inside the wall.
TEST(DefTower, SpawnNodeInsideRockStillSendsItsDefenders)
{
    TowerRig rig;
    rig.SetWalls({AlienRig::Wall(95.0f, 95.0f, 105.0f, 105.0f)});
    CSpawnNode* node = rig.AddTower<CSpawnNode>();
    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f));
    // Attacking directly leaves out target, head and timer, so three calls must give three
    // defenders.
    for (int attack = 0; attack < 3; ++attack)
        node->Attack(marine);
    EXPECT_EQ(rig.CountAliens(), 3);
    const CVectorMap& map = EntitiesOf(*rig.world).GetVectorMap();
    for (CBaseZombie* defender : rig.Live<CBaseZombie>())
        EXPECT_TRUE(map.IsInsideWall(defender->GetPos()));
}

TEST(DefTower, RegeneratesAfterAQuietSpellAndPaysOnlyWhenGrown)
{
    TowerRig rig;
    CCactus* tower = rig.AddTower<CCactus>();
    tower->Damage(45500, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    // 311 steps make 4976 ms, just short of the 5000 ms of quiet that healing waits for.
    rig.Step(5000 / 16 - 1);
    EXPECT_EQ(tower->GetHitPoints(), 45500);
    // Now 10000 ms in all. At 291 a step the missing 45500 take 157 steps, about half of these.
    rig.Step(5000 / 16 + 2);
    EXPECT_EQ(tower->GetHitPoints(), CDefTower::kHitPoints);
    // Killed earlier in the step, it heals all the same in its update.
    tower->SetHPFraction(0.5f);
    // Kill leaves the hit points as they are, so the update starts from 45500.
    tower->Kill();
    tower->Update(16);
    EXPECT_EQ(tower->GetHitPoints(), 45500 + 291); // 91000 * 16 / 5000

    for (const bool grown : {true, false})
    {
        TowerRig killRig;
        CCactus* victim = killRig.AddTower<CCactus>(grown);
        victim->Damage(500000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
        // The second hit lands on a dead tower and must neither pay nor sound again.
        victim->Damage(500000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
        EXPECT_TRUE(victim->GetIsDead());
        EXPECT_EQ(killRig.stats.GetStat(ST_KILLED_TOWERS), grown ? 1.0f : 0.0f);
        EXPECT_EQ(killRig.CountSounds("DefTowerDeath"), 1);
    }
}

TEST(DefTower, CarapaceComesAndGoesWithItsMutation)
{
    TowerRig rig;
    CCactus* tower = rig.AddTower<CCactus>();
    // A bulwark someone else raised right beside it, and one farther off.
    CBulwark* beside = rig.Add(new CBulwark(&rig.Entities(), kSpot + vect2f(1.5f, 0.0f)));
    CBulwark* away = rig.Add(new CBulwark(&rig.Entities(), kSpot + vect2f(9.0f, 0.0f)));
    EXPECT_EQ(tower->BuildCarapace(), nullptr) << "a bulwark already stands there";
    beside->Kill();
    // The dead bulwark must be removed by a step before the spot counts as free.
    rig.Step();

    CBulwark* carapace = tower->BuildCarapace();
    ASSERT_NE(carapace, nullptr);
    // The carapace carries the tower's key as its owner, unlike the two bulwarks the test raised
    // itself.
    EXPECT_EQ(carapace->GetOwnerKey(), tower->GetHandleKey());
    rig.Step(); // the grid takes it in
    tower->OnMutationDeactivated(ZU_TOWER_CARAPACE);
    EXPECT_TRUE(carapace->GetIsDead());
    EXPECT_FALSE(away->GetIsDead());
    // Until the step removes it, a dead wall is still there to be killed.
    const size_t debris = rig.effects.spills[SK_DEBRIS].size();
    tower->OnMutationDeactivated(ZU_TOWER_CARAPACE);
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), debris + 1);

    TiXmlDocument doc;
    doc.Parse("<CCactus><complete>true</complete></CCactus>");
    // Starts out growing, so that the saved "complete" element must be what ends the growth.
    CCactus* loaded = rig.AddTower<CCactus>(false);
    loaded->LoadFromXML(doc.RootElement());
    EXPECT_FALSE(loaded->GetIsGrowing());
}
} // namespace
