/*
 * Follows a hive from emerging through youth and maturity to its death, and checks what damage
 * does to it at each age. A test brings a hive to the age it needs, then feeds it damage, which
 * costs hit points and also fills the spawn energy that pays for defenders or a poison shot. It
 * then steps the world, 16 ms at a time, and reads the hive, the entity list and the sounds and
 * effects the rig recorded. Active mutations are set on the rig and change what the energy buys,
 * or add a bone shield or heal bots.
 */
#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/Hive.h"
#include "engine/ConstantManager.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/EHandle.h"
#include "world/core/RoleIndex.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const vect2f kNest(100.0f, 100.0f);

struct HiveRig : AlienRig
{
    // As the level loader leaves it: still emerging.
    CHive* AddHive() { return Add(new CHive(&Entities(), kNest, false)); }
    // As a capture point's hive looks after its youth.
    CHive* AddGrownHive()
    {
        // Both stages are ended by hand, so a test need not step through a youth whose length
        // varies from 5000 to 9000 ms.
        CHive* hive = AddHive();
        hive->FinishSpawning();
        hive->EndYouth();
        return hive;
    }
    // Merges first, so that aliens still pending are counted too, and skips dead ones that the
    // world has not removed yet.
    int CountAliens()
    {
        MergePendingEntitiesOf(*world);
        int count = 0;
        for (CEntity* e : EntityListOf(*world))
            if (dynamic_cast<CBaseZombie*>(e) && !e->GetIsDead())
                ++count;
        return count;
    }
    // The world owns the walls. Read the pointers before the next step, which may remove dead
    // entities.
    std::vector<CBulwark*> Bulwarks()
    {
        MergePendingEntitiesOf(*world);
        std::vector<CBulwark*> walls;
        for (CEntity* e : EntityListOf(*world))
            if (auto* wall = dynamic_cast<CBulwark*>(e))
                if (!wall->GetIsDead())
                    walls.push_back(wall);
        return walls;
    }
};

TEST(Hive, EmergesOnItsFirstStepThenGrowsUpAfterItsYouth)
{
    HiveRig rig;
    CHive* hive = rig.AddHive();
    EXPECT_TRUE(hive->GetIsSpawning());
    EXPECT_FALSE(hive->GetNotable());
    EXPECT_FALSE(hive->HasFlag(EF_SHOOTABLE));

    rig.Step();
    EXPECT_FALSE(hive->GetIsSpawning());
    EXPECT_TRUE(hive->GetNotable());
    EXPECT_TRUE(hive->HasFlag(EF_SHOOTABLE));
    EXPECT_TRUE(hive->GetIsYoung());
    EXPECT_STREQ(hive->GetAnimationPrefix(), "HiveYoung");
    EXPECT_FALSE(hive->GetIsImmuneTo(DT_SNIPER));

    const int youth = hive->GetYouthTimer().GetValue();
    EXPECT_GE(youth, 5000);
    EXPECT_LE(youth, 9000);
    // The division truncates, so one more step carries the time past the end of youth: 5000 gives
    // 313 steps, or 5008 ms.
    rig.Step(youth / 16 + 1);
    EXPECT_FALSE(hive->GetIsYoung());
    EXPECT_STREQ(hive->GetAnimationPrefix(), "HiveNormal");
    EXPECT_TRUE(hive->GetIsImmuneTo(DT_SNIPER));
    EXPECT_TRUE(hive->GetIsImmuneTo(128));
    EXPECT_EQ(rig.CountSounds("HiveUpgraded"), 1);

    // The upgrade raises the maximum and keeps the fraction of health, so a hive at half stays at
    // half of the larger total.
    hive->SetHPFraction(0.5f);
    hive->UpgradeHealth();
    EXPECT_EQ(hive->GetMaxHitPoints(), CHive::kUpgradedHitPoints);
    EXPECT_EQ(hive->GetHitPoints(), CHive::kUpgradedHitPoints / 2);
    EXPECT_STREQ(hive->GetAnimationPrefix(), "HiveMature");
}

TEST(Hive, YouthStretchesWithTheLevelsLifeCyclePace)
{
    HiveRig rig;
    // Set before any hive is added, because the youth length is already drawn when the hive is
    // read below, without a step. A pace of 2.0 turns the 5000 to 9000 ms range into 10000 to
    // 18000.
    rig.Entities().GetLevelParams().SetString("HiveLifecycleK", "2.0");
    // The length is random, so twenty draws are checked against the range.
    for (int i = 0; i < 20; ++i)
    {
        CHive* hive = rig.AddHive();
        EXPECT_GE(hive->GetYouthTimer().GetMaximum(), 10000);
        EXPECT_LE(hive->GetYouthTimer().GetMaximum(), 18000);
    }
}

TEST(Hive, DefencelessHiveStaysYoungButItsYouthStillEnds)
{
    HiveRig rig;
    // Built by hand instead of with AddHive, so that the XML is loaded before the hive joins the
    // world.
    CHive* hive = new CHive(&rig.Entities(), kNest, false);
    TiXmlDocument doc;
    doc.Parse("<CHive><defenceless>true</defenceless><attachtopoint>nowhere</attachtopoint></CHive>");
    hive->LoadFromXML(doc.RootElement());
    rig.Add(hive);
    hive->FinishSpawning();
    hive->EndYouth();
    EXPECT_TRUE(hive->GetIsDefenceless());
    EXPECT_TRUE(hive->GetIsYoung());
    EXPECT_FALSE(hive->GetIsYouthRunning());
    EXPECT_FALSE(hive->GetIsImmuneTo(DT_SNIPER));

    // The flag is matched exactly: these other spellings of a yes leave the hive able to defend
    // itself.
    for (const char* text : {"True", "yes", "TRUE"})
    {
        CHive* other = new CHive(&rig.Entities(), kNest, false);
        TiXmlDocument otherDoc;
        otherDoc.Parse((std::string("<CHive><defenceless>") + text + "</defenceless></CHive>").c_str());
        other->LoadFromXML(otherDoc.RootElement());
        EXPECT_FALSE(other->GetIsDefenceless()) << text;
        // This hive was never added to the world, so the test still owns it and must delete it.
        delete other;
    }
}

TEST(Hive, DamageFollowsTypeAndAge)
{
    // The loss is what remains after the type's factor and the age's. A young hive loses five
    // times as much: 2500 of burn costs a grown one 2500 / 25 = 100 and a young one 500, and 100
    // of sniper damage, which a grown hive ignores, costs a young one 500.
    struct Case
    {
        bool young;
        int type;
        int amount;
        int lost;
    } cases[] = {
        {false, DT_NORMAL, 10, 6}, // 0.7 in single precision, truncated
        {false, DT_BURN, 2500, 100},
        {false, DT_GRENADE, 100, 1500},
        {false, DT_POISON_TICK, 1000, 1000},
        {false, DT_SNIPER, 5000, 0},
        {false, 128, 5000, 0},
        {true, DT_NORMAL, 1000, 3499}, // 5000 x 0.7f falls just short of 3500
        {true, DT_BURN, 2500, 500},
        // A young hive's blast is capped at a twelfth of its hit points.
        {true, DT_EXPLOSIVE, 100000, CHive::kHitPoints / 12},
        {true, DT_SNIPER, 100, 500},
    };
    for (const Case& c : cases)
    {
        HiveRig rig;
        CHive* hive = rig.AddHive();
        // Ends the emerging stage only, so the hive stays young unless the case ends its youth as
        // well.
        hive->FinishSpawning();
        if (!c.young)
            hive->EndYouth();
        hive->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        // One step is far shorter than the quiet spell before regeneration, so none of the loss
        // has healed when it is read.
        rig.Step();
        EXPECT_EQ(CHive::kHitPoints - hive->GetHitPoints(), c.lost)
            << "type " << c.type << " amount " << c.amount << (c.young ? " young" : " grown");
    }
}

TEST(Hive, LaysItsInfestDecalOnlyWhenPlacedWithOne)
{
    for (bool decal : {true, false})
    {
        HiveRig rig;
        CHive* hive = rig.Add(new CHive(&rig.Entities(), kNest, decal));
        if (!decal)
        {
            EXPECT_TRUE(rig.effects.lastings[LE_GROUND_DECAL].empty()) << "a bare-floor hive";
            continue;
        }
        // An assertion rather than an expectation, because the lines below index the first decal.
        ASSERT_EQ(rig.effects.lastings[LE_GROUND_DECAL].size(), 1u);
        EXPECT_EQ(rig.effects.lastings[LE_GROUND_DECAL][0].animation, "DynamicInfestDecal");
        EXPECT_EQ(rig.effects.lastings[LE_GROUND_DECAL][0].of, hive);
    }
}

TEST(Hive, SpendsTheDamageItTakesOnDefendersTowardsTheAttacker)
{
    HiveRig rig;
    CHive* hive = rig.AddGrownHive();
    CTestEntity* marine = rig.AddMarine(kNest + vect2f(30.0f, 0.0f));

    // Heal-type damage puts twice its amount into the spawn energy, so 1500 gives 3000.
    hive->Damage(1500, DT_HEAL, marine->GetHandleKey(), vect2f(-1.0f, 0.0f));
    EXPECT_EQ(hive->GetSpawnEnergy().GetValue(), 3000);
    rig.Step(10);
    EXPECT_EQ(rig.CountAliens(), 0) << "3000 is below one defender's 3733";

    hive->Damage(1500, DT_HEAL, marine->GetHandleKey(), vect2f(-1.0f, 0.0f));
    rig.Step(7);
    EXPECT_EQ(rig.CountAliens(), 1);
    // The two hits add up to 6000, which pays for one defender and leaves 2267, short of a second.
    EXPECT_EQ(hive->GetSpawnEnergy().GetValue(), 6000 - 3733);
    for (CEntity* e : EntityListOf(*rig.world))
    {
        if (dynamic_cast<CBaseZombie*>(e))
        {
            EXPECT_GT(e->GetPos().x, kNest.x - 1.0f) << "defenders come out on the attacker's side";
        }
    }
}

TEST(Hive, DefenderCostFollowsTheDefensiveMutation)
{
    // Each dearer defender is tried one point below its cost and exactly at it. Without a
    // mutation, 60000 buys sixteen at 3733 each, 59728 in all; a seventeenth would need 63461.
    struct Case
    {
        int mutation;
        int energy;
        int defenders;
    } cases[] = {
        {ZU_NONE, 60000, 16}, // the most one check can release
        {ZU_DEF_BRUTES, 11199, 0},
        {ZU_DEF_BRUTES, 11200, 1},
        {ZU_DEF_SPITTERS, 4106, 0},
        {ZU_DEF_SPITTERS, 4107, 1},
        {ZU_DEF_ENRAGED, 7466, 0},
        {ZU_DEF_ENRAGED, 7467, 1},
        {ZU_HIVE_SPIKES, 60000, 0}, // spits instead
    };
    for (const Case& c : cases)
    {
        HiveRig rig;
        if (c.mutation != ZU_NONE)
            rig.mutations.active.insert(c.mutation);
        CHive* hive = rig.AddGrownHive();
        // Energy arrives as damage: a third of it through the heal type's doubling.
        hive->Damage(c.energy / 2, DT_HEAL, 0, vect2f(1.0f, 0.0f));
        // Halving an odd energy loses a point, which a poison tick adds back one for one: 11199
        // becomes 5599 doubled, 11198, plus 1.
        if (c.energy % 2)
            hive->Damage(1, DT_POISON_TICK, 0, vect2f(1.0f, 0.0f));
        ASSERT_EQ(hive->GetSpawnEnergy().GetValue(), std::min(c.energy, 60000));
        rig.Step(7);
        EXPECT_EQ(rig.CountAliens(), c.defenders) << "mutation " << c.mutation << " energy " << c.energy;
    }
}

// Rock is no reason to hold a defender back: each one paid for comes out
// where its draws put it, even inside the wall, and leaves with its
// lifetime like any other.
TEST(Hive, HemmedInByWallsItStillPlacesEveryDefenderItPaysFor)
{
    HiveRig rig;
    // Rock over the whole of the hive's spawn disc.
    rig.SetWalls({AlienRig::Wall(90.0f, 90.0f, 110.0f, 110.0f)});
    CHive* hive = rig.AddGrownHive();
    hive->Damage(30000, DT_HEAL, 0, vect2f(1.0f, 0.0f));
    rig.Step(7);
    EXPECT_EQ(rig.CountAliens(), 16) << "60000 energy buys sixteen";
    // Sixteen defenders take 59728 of the 60000. The 272 left cannot buy a replacement, so the
    // count can fall to zero once their lifetimes run out.
    EXPECT_LT(hive->GetSpawnEnergy().GetValue(), CHive::kDefenderSpawnCost);
    const CVectorMap& map = EntitiesOf(*rig.world).GetVectorMap();
    for (CBaseZombie* defender : rig.Live<CBaseZombie>())
        EXPECT_TRUE(map.IsInsideWall(defender->GetPos()));

    // The longest basic lifetime is 180 s.
    rig.Step(180000 / 16 + 1);
    EXPECT_EQ(rig.CountAliens(), 0);
}

TEST(Hive, SpitsPoisonOnlyWithEnoughEnergyAndATarget)
{
    HiveRig rig;
    rig.mutations.active.insert(ZU_HIVE_SPIKES);
    CHive* hive = rig.AddGrownHive();
    hive->Damage(20000, DT_HEAL, 0, vect2f(1.0f, 0.0f)); // 40000 energy: short of a shot
    rig.Step(10);
    EXPECT_EQ(rig.CountSounds("HiveSpitShot"), 0);
    EXPECT_EQ(hive->GetSpawnEnergy().GetValue(), 40000);

    hive->Damage(1000, DT_HEAL, 0, vect2f(1.0f, 0.0f)); // 42000, but nobody in reach
    rig.Step(10);
    EXPECT_EQ(rig.CountSounds("HiveSpitShot"), 0);
    EXPECT_EQ(hive->GetSpawnEnergy().GetValue(), 42000);
    // The damage so far came with attacker key 0, so the hive has no attacker on record before it
    // fires.
    EXPECT_EQ(hive->GetLastAttacker(), 0);

    CTestEntity* marine = rig.AddMarine(kNest + vect2f(20.0f, 0.0f));
    rig.Step(10);
    EXPECT_EQ(rig.CountSounds("HiveSpitShot"), 1);
    ASSERT_EQ(rig.effects.launches[LK_POISON_BOMB].size(), 1u) << "the shot is a poison bomb";
    EXPECT_EQ(rig.effects.launches[LK_POISON_BOMB][0].start, hive->GetPos());
    // Aimed at the marine, give or take the spread across the line of fire.
    EXPECT_NEAR(rig.effects.launches[LK_POISON_BOMB][0].target.x, marine->GetPos().x, 1e-3f);
    // The marine stands straight along x from the hive, so the spread across the line of fire
    // shows in y alone.
    EXPECT_LE(std::fabs(rig.effects.launches[LK_POISON_BOMB][0].target.y - marine->GetPos().y), 3.0f);
    // A shot empties the whole bar, not just the amount needed to fire.
    EXPECT_EQ(hive->GetSpawnEnergy().GetValue(), 0);
    // Firing records the target as the last attacker, although this marine never hit the hive.
    EXPECT_EQ(hive->GetLastAttacker(), marine->GetHandleKey());
}

TEST(Hive, RegeneratesAfterAQuietSpell)
{
    HiveRig rig;
    CHive* hive = rig.AddGrownHive();
    // Poison ticks are taken one for one, so the hive starts exactly 10000 short.
    hive->Damage(10000, DT_POISON_TICK, 0, vect2f(1.0f, 0.0f));
    rig.Step();
    const int hurt = hive->GetHitPoints();
    // With the step above this makes 311 steps, 4976 ms, just inside the five seconds. The three
    // steps that follow reach 5024 ms.
    rig.Step(5000 / 16 - 2);
    EXPECT_EQ(hive->GetHitPoints(), hurt) << "still within the quiet spell";
    rig.Step(3);
    const int healing = hive->GetHitPoints();
    EXPECT_GT(healing, hurt);
    rig.Step();
    EXPECT_EQ(hive->GetHitPoints() - healing, 597); // 560000 * 16 / 1000 / 15
    // At 597 a step, 10000 is made up in 17 steps, so twenty would overshoot without the cap.
    rig.Step(20);
    EXPECT_EQ(hive->GetHitPoints(), CHive::kHitPoints) << "capped at the maximum";
    // Killed earlier in the step, it heals all the same in its update.
    hive->SetHPFraction(0.5f);
    hive->Kill();
    // Update is called directly because a world step would remove the dead hive.
    hive->Update(16);
    EXPECT_EQ(hive->GetHitPoints(), CHive::kHitPoints / 2 + 597);
}

TEST(Hive, BleedsFromItsWoundsForTenSecondsAfterEachHit)
{
    HiveRig rig;
    CHive* hive = rig.AddGrownHive();
    // Sets the wound without a hit, so the bleeding seen first belongs to the hive's opening ten
    // seconds and not to any damage.
    hive->SetHPFraction(0.25f);
    // Refused jets leave the emitter asking again every step it bleeds,
    // so the asks show when it bleeds.
    rig.effects.refuseBloodJets = true;
    rig.Step(10000 / 16 + 2);
    const size_t asked = rig.effects.spills[SK_BLOOD_JET].size();
    EXPECT_GT(asked, 0u) << "a wounded hive bleeds through the first ten seconds";
    rig.Step(60);
    EXPECT_EQ(rig.effects.spills[SK_BLOOD_JET].size(), asked) << "ten quiet seconds stop the bleeding";

    hive->Damage(100, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    rig.effects.refuseBloodJets = false;
    rig.Step();
    ASSERT_GT(rig.effects.spills[SK_BLOOD_JET].size(), asked) << "a hit starts it again";
    int live = 0;
    // Starts at the earlier count, so the refused asks are left out. The spills and the made jets
    // share the same index.
    for (size_t i = asked; i < rig.effects.spills[SK_BLOOD_JET].size(); ++i)
    {
        EXPECT_EQ(rig.effects.spills[SK_BLOOD_JET][i].ownerKey, hive->GetHandleKey());
        EXPECT_FALSE(rig.effects.spills[SK_BLOOD_JET][i].bioweapon);
        live += rig.effects.madeBloodJets[i].GetIsValid() ? 1 : 0;
    }
    EXPECT_GT(live, 1);
    EXPECT_LE(live, 15);
}

TEST(Hive, BoneShieldRisesOncePerCooldownAndIsReplacedWhole)
{
    HiveRig rig;
    rig.mutations.active.insert(ZU_BONE_SHIELD);
    CHive* hive = rig.AddGrownHive();
    CTestEntity* marine = rig.AddMarine(kNest + vect2f(0.0f, 40.0f));

    // The marine stands on the positive y side, and the hit's direction points from there towards
    // the hive.
    hive->Damage(1000, DT_NORMAL, marine->GetHandleKey(), vect2f(0.0f, -1.0f));
    const std::vector<CBulwark*> first = rig.Bulwarks();
    ASSERT_EQ(first.size(), 8u);
    for (CBulwark* wall : first)
    {
        EXPECT_NEAR((wall->GetPos() - kNest).Length(), CBoneShield::kRadius, 0.01f);
        EXPECT_GT(wall->GetPos().y, kNest.y) << "the arc faces the attacker";
    }

    hive->Damage(1000, DT_NORMAL, marine->GetHandleKey(), vect2f(0.0f, -1.0f));
    EXPECT_EQ(rig.CountSounds("BoneShieldDeployed"), 1) << "still cooling down";

    // 1876 steps make 30016 ms, just past the shield's cooldown.
    rig.Step(30000 / 16 + 1);
    hive->Damage(1000, DT_NORMAL, marine->GetHandleKey(), vect2f(0.0f, -1.0f));
    EXPECT_EQ(rig.CountSounds("BoneShieldDeployed"), 2);
    rig.Step();
    EXPECT_EQ(rig.Bulwarks().size(), 8u) << "the old arc went with the new one";
}

TEST(Hive, PaysItsRewardsOnceAndOnlyWhenGrown)
{
    // A hive killed in its youth counts neither as a kill nor towards the reward, yet its death
    // sound, debris and blood are the same.
    struct Case
    {
        bool grown;
        float hives;
        float reward;
    } cases[] = {{true, 1.0f, 2000.0f}, {false, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        HiveRig rig;
        CHive* hive = rig.AddHive();
        hive->FinishSpawning();
        if (c.grown)
            hive->EndYouth();
        // Copied now, because the hive is gone by the time the burst's position is compared.
        const vect2f at = hive->GetPos();
        const EHandle<> handle(hive);
        // Two killing blows in one step.
        hive->Damage(CHive::kHitPoints * 2, DT_STASIS, 0, vect2f(1.0f, 0.0f));
        hive->Damage(CHive::kHitPoints * 2, DT_STASIS, 0, vect2f(1.0f, 0.0f));
        EXPECT_TRUE(hive->GetIsDead());
        rig.Step();
        // The world removes the dead hive in the step: only the handle may be read now.
        EXPECT_FALSE(handle.GetIsValid());
        EXPECT_EQ(rig.stats.GetStat(ST_KILLED_HIVES), c.hives);
        EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), c.reward);
        EXPECT_EQ(rig.CountSounds("HiveDeath"), 1);
        int debris = 0;
        // Counts only pieces of size 4, the death ring, so debris of other sizes does not disturb
        // the count.
        for (const auto& d : rig.effects.spills[SK_DEBRIS])
            debris += d.size == 4.0f ? 1 : 0;
        EXPECT_EQ(debris, 5) << "one ring of death debris, even in youth";
        ASSERT_EQ(rig.effects.spills[SK_BLOOD_BURST].size(), 1u) << "one burst of blood globs";
        EXPECT_EQ(rig.effects.spills[SK_BLOOD_BURST][0].position, at);
    }
}
} // namespace

TEST(Hive, UnderRegenerationAGrownHiveKeepsTwoHealBotsThatGoWithTheMutation)
{
    HiveRig rig;
    rig.mutations.active.insert(ZU_REGENERATION);
    CHive* hive = rig.AddGrownHive();
    // The heal bots are still pending after the hive grows up, and the role index lists them only
    // once they are merged into the world.
    MergePendingEntitiesOf(*rig.world);
    EXPECT_EQ(rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT).size(), 2u);

    // Tells the hive directly that the mutation ended; the rig's active set is left as it was. The
    // bots are gone after one step.
    hive->OnMutationDeactivated(ZU_REGENERATION);
    rig.Step();
    EXPECT_TRUE(rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT).empty());
}
