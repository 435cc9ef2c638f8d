/*
 * Puts each kind of alien into a small test world and pins its starting numbers, the damage it
 * deals and takes, how it dies and whom it targets. The table-driven tests build a new rig for
 * each row, so hit points, sounds and recorded effects don't leak from one row into the next.
 * After a call such as Attack or Damage, the rig's lists of launches, blasts, spills and flashes
 * are read back to see what the alien caused. Newly spawned entities wait in a pending list until
 * they are merged, so the spawning tests look there or merge first.
 */
#include "AlienRig.h"

#include "alien/BruteZombie.h"
#include "alien/Bulwark.h"
#include "alien/DefenderFactory.h"
#include "alien/SandKing.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "support/StandInMarine.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The values double as indexes into kKindNames, so a new kind needs its name at the same place in
// that array.
enum Kind
{
    ZOMBIE,
    BRUTE,
    SPITTER,
    SUICIDE,
    SAND_KING,
};
const char* const kKindNames[] = {"zombie", "brute", "spitter", "suicide", "sand king"};

// Hands the new alien to the rig and returns it as the base class, so that one table can drive
// different kinds. Callers use the result unchecked, so a new Kind needs a case here before it
// appears in a table.
CBaseZombie* Make(AlienRig& rig, Kind kind, const vect2f& at)
{
    switch (kind)
    {
    case ZOMBIE:
        return rig.Add(new CZombie(&rig.Entities(), at));
    case BRUTE:
        return rig.Add(new CBruteZombie(&rig.Entities(), at));
    case SPITTER:
        return rig.Add(new CSpitter(&rig.Entities(), at));
    case SUICIDE:
        return rig.Add(new CSuicideZombie(&rig.Entities(), at));
    case SAND_KING:
        return rig.Add(new CSandKing(&rig.Entities(), at));
    }
    return nullptr;
}

// Reads the numbers of newborn aliens, before the test has stepped the world. The sand king has no
// row here; the two tests after this one cover it.
TEST(CreatureKinds, EachKindHasItsNumbers)
{
    struct Case
    {
        Kind kind;
        int hitPoints;
        // Zero for the suicide alien, which is born standing and gathers speed step by step.
        float speed;
        float reach;
        int cooldown;
        float mass;
    } cases[] = {
        {ZOMBIE, 4900, 2.0f, 0.75f, 700, 1.0f},
        {BRUTE, 29400, 1.0f, 0.75f, 1500, 2.0f},
        {SPITTER, 3000, 4.0f, 23.0f, 2000, 1.0f},
        {SUICIDE, 2500, 0.0f, 0.75f, 700, 0.65f},
    };
    for (const Case& c : cases)
    {
        AlienRig rig;
        CBaseZombie* alien = Make(rig, c.kind, vect2f(100.0f, 100.0f));
        const char* name = kKindNames[c.kind];
        EXPECT_EQ(alien->GetHitPoints(), c.hitPoints) << name;
        EXPECT_EQ(alien->GetMaxHitPoints(), c.hitPoints) << name;
        EXPECT_FLOAT_EQ(alien->GetSpeed(), c.speed) << name;
        EXPECT_FLOAT_EQ(alien->GetReach(), c.reach) << name;
        EXPECT_EQ(alien->GetAttackTimer().GetMaximum(), c.cooldown) << name;
        // The timer starts at its maximum, not at zero.
        EXPECT_EQ(alien->GetAttackTimer().GetValue(), c.cooldown) << name;
        EXPECT_FLOAT_EQ(alien->GetMass(), c.mass) << name;
        EXPECT_EQ(alien->GetTeam(), TEAM_RED) << name;
        EXPECT_FALSE(alien->GetIsTargetable()) << name;
    }
    // The brute lives twice as long as the others.
    AlienRig rig;
    // Lifetimes vary, so a range is checked: 120 to 180 whole seconds, doubled, give 240000 to
    // 360000 ms, and doubling whole seconds makes the value a multiple of 2000.
    const int bruteLife = Make(rig, BRUTE, vect2f(50.0f, 50.0f))->GetLifeTimer().GetMaximum();
    EXPECT_EQ(bruteLife % 2000, 0);
    EXPECT_GE(bruteLife, 240000);
    EXPECT_LE(bruteLife, 360000);
}

// What one strike of each kind does to a marine standing in its reach.
TEST(CreatureKinds, EachKindDealsItsDamage)
{
    struct Case
    {
        Kind kind;
        int marineLoses; // by a direct strike; 0 when a projectile carries it
        int spikes;
        int spikeDamage;
        int spikeSize;
        const char* sound;
    } cases[] = {
        {ZOMBIE, 2800, 0, 0, 0, "AlienMeleeStrike"},
        {BRUTE, 30000, 0, 0, 0, "AlienMeleeStrike"},
        {SPITTER, 0, 1, 10000, 0, "SpitterShot"},
        {SAND_KING, 0, 4, 13000, 1, "SandKingShot"},
    };
    for (const Case& c : cases)
    {
        AlienRig rig;
        const char* name = kKindNames[c.kind];
        CBaseZombie* alien = Make(rig, c.kind, vect2f(100.0f, 100.0f));
        // Half a unit off on both axes puts the marine about 0.707 away, just inside the shortest
        // reach of 0.75.
        CTestEntity* marine = rig.AddMarine(vect2f(100.5f, 100.5f), 0.5f);
        // The brute's 30000 would kill a marine with the usual 1000 hit points; with 100000 the
        // loss can be read off by subtraction.
        marine->SetMaxHitPoints(100000);
        EXPECT_TRUE(alien->Attack(marine)) << name;
        EXPECT_EQ(100000 - marine->GetHitPoints(), c.marineLoses) << name;
        // The count is settled first, because the loop below checks nothing when the list is
        // empty.
        ASSERT_EQ(static_cast<int>(rig.effects.launches[LK_SPIKE].size()), c.spikes) << name;
        for (const LaunchRequest& spike : rig.effects.launches[LK_SPIKE])
        {
            EXPECT_EQ(spike.damage, c.spikeDamage) << name;
            EXPECT_EQ(spike.sizeClass, c.spikeSize) << name;
            EXPECT_EQ(spike.shooter->GetHandleKey(), alien->GetHandleKey()) << name;
            // Aimed at the marine, off by at most a tenth of the distance.
            EXPECT_LE((spike.target - marine->GetPos()).Length(), 0.1f * 0.71f + 1e-4f) << name;
        }
        // One strike makes one sound, even when the sand king launches four spikes with it.
        EXPECT_EQ(rig.CountSounds(c.sound), 1) << name;
        // The swipe flash belongs to a direct strike, so kinds that launch spikes must show none.
        EXPECT_EQ(rig.effects.flashes[FK_MELEE_SWIPE].size(), c.marineLoses > 0 ? 1u : 0u) << name;
    }
}

// What each kind keeps of a hit, by damage type. The sand king is checked
// awake (full health, standing guard) and resting (newborn in its cocoon).
TEST(CreatureKinds, EachKindTakesItsDamageByType)
{
    struct Case
    {
        Kind kind;
        bool resting;
        // The type sets the share taken: 900 of burn or blast cost an awake sand king 100, a
        // ninth, while 300 of explosive cost it the full 300.
        int type;
        int amount;
        // Lost at once. For an awake sand king a normal 9000 gives 9000 / 3 = 3000, cut to 2000,
        // and 3000 gives 1000. Resting, 3000 / 3 * 5 = 5000, so the 2000 does not limit the loss
        // after the factor of five.
        int hitPointsLost;
        // Poison takes no hit points at the moment of the hit but fills a pool. The brute pools
        // four fifths with the fraction dropped: 1001 * 0.8 = 800.8 becomes 800. The sand king
        // pools a sixth: 600 gives 100.
        int poisonPooled;
    } cases[] = {
        {ZOMBIE, false, DT_NORMAL, 1000, 1000, 0},
        {ZOMBIE, false, DT_GRENADE, 1000, 0, 0}, // every alien shrugs off grenades
        {BRUTE, false, DT_NORMAL, 1000, 1000, 0},
        {BRUTE, false, DT_POISON, 1001, 0, 800},
        {BRUTE, false, DT_EXPLOSIVE, 1000, 2000, 0},
        {BRUTE, false, kBlastDamageType, 1000, 2000, 0},
        {BRUTE, false, DT_BURN, 1000, 1000, 0},
        {SPITTER, false, DT_NORMAL, 1000, 1000, 0},
        {SUICIDE, false, DT_NORMAL, 1000, 1000, 0},
        {SAND_KING, false, DT_NORMAL, 9000, 2000, 0}, // a third, capped at 2000
        {SAND_KING, false, DT_NORMAL, 3000, 1000, 0},
        {SAND_KING, false, DT_BURN, 900, 100, 0},
        {SAND_KING, false, kBlastDamageType, 900, 100, 0},
        {SAND_KING, false, DT_POISON, 600, 0, 100},
        {SAND_KING, false, DT_EXPLOSIVE, 300, 300, 0},
        {SAND_KING, false, DT_SNIPER, 300, 190, 0},
        {SAND_KING, false, DT_GRENADE, 3000, 8000, 0},
        {SAND_KING, false, DT_POISON_TICK, 300, 300, 0},
        {SAND_KING, true, DT_NORMAL, 3000, 5000, 0}, // five times while resting
        {SAND_KING, true, DT_POISON, 600, 0, 100},   // but not poison
        {SAND_KING, true, DT_POISON_TICK, 300, 300, 0},
    };
    for (const Case& c : cases)
    {
        AlienRig rig;
        const std::string name = std::string(kKindNames[c.kind]) + " type " + std::to_string(c.type);
        CBaseZombie* alien = Make(rig, c.kind, vect2f(100.0f, 100.0f));
        if (c.kind == SAND_KING)
        {
            // Half health leaves the newborn resting; full health lets it leave the cocoon during
            // the two steps below.
            alien->SetHPFraction(c.resting ? 0.5f : 1.0f);
            if (!c.resting)
                rig.Step(2); // healed and without a base: it stands guard
            // The sand king's factors depend on its state, so the row's numbers mean nothing if it
            // is in the wrong one.
            ASSERT_EQ(alien->GetState(), c.resting ? ZS_RESTING : ZS_IDLE) << name;
        }
        // Read after the health change and the steps above, so that the difference holds the hit
        // alone.
        const int before = alien->GetHitPoints();
        alien->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(before - alien->GetHitPoints(), c.hitPointsLost) << name;
        EXPECT_EQ(alien->GetPoisonPool(), c.poisonPooled) << name;
    }
}

TEST(CreatureKinds, AHitStopsASuicideAlienWhichThenGathersSpeedAgainAndChargesAfterThreeSeconds)
{
    AlienRig rig;
    auto* alien = rig.Add(new CSuicideZombie(&rig.Entities(), vect2f(60.0f, 100.0f)));
    const float base = alien->GetBaseSpeed();
    EXPECT_GE(base, 2.0f);
    EXPECT_LE(base, 4.0f);
    rig.Step(200);
    // After 200 steps 0.97^200, about 0.0023 of the gap, is left, well inside the 1 % tolerance.
    EXPECT_NEAR(alien->GetSpeed(), base, 0.01f * base) << "the 3 % blend has closed the gap";
    // Ten of its 2500 hit points are enough to bring the speed to exactly zero, which gives the
    // blend further down a known start.
    alien->Damage(10, DT_NORMAL, 0, vect2f());
    EXPECT_EQ(alien->GetSpeed(), 0.0f);

    // Chasing, 3.2 s old: the speed climbs towards base + 25 (0.6 of it
    // after 30 steps).
    CTestEntity* marine = rig.AddMarine(vect2f(80.0f, 100.0f));
    alien->SetTarget(marine->GetHandleKey());
    rig.Step(30);
    EXPECT_EQ(alien->GetState(), ZS_CHASING);
    // The life timer runs down, so maximum minus value is the age. Here 230 steps of 16 ms make
    // 3680 ms, past the 3000 at which the charge sets in.
    EXPECT_GT(alien->GetLifeTimer().GetMaximum() - alien->GetLifeTimer().GetValue(), 3000);
    // Each step closes 3 % of the gap, so n steps from zero reach the goal times 1 - 0.97^n. With
    // a base of 3 that is 28 * 0.599, about 16.8, after 30 steps.
    EXPECT_NEAR(alien->GetSpeed(), (base + 25.0f) * (1.0f - std::pow(0.97f, 30.0f)), 0.01f);
}

TEST(CreatureKinds, ASuicideAlienBurstsOnceHurtingMarinesAndAliensButItsBlastSparesTheSquadOfItsThirdWave)
{
    AlienRig rig;
    auto* alien = rig.Add(new CSuicideZombie(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* marine = rig.AddMarine(vect2f(101.0f, 100.0f));
    // Keeps the marine alive through the burst, so that its loss can be measured.
    marine->SetMaxHitPoints(1000000);
    auto* neighbour = rig.Add(new CBruteZombie(&rig.Entities(), vect2f(100.0f, 102.0f)));
    CTestEntity* far = rig.AddMarine(vect2f(100.0f, 110.0f));

    EXPECT_TRUE(alien->Attack(marine));
    EXPECT_TRUE(alien->GetIsDead());
    // Bursting is not dying: no debris, no blood, no reward of its own.
    EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f) << "only the brute's";
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u) << "only the brute's";
    // The first blast: up to 35000, at least half of it this close.
    const int marineLost = 1000000 - marine->GetHitPoints();
    EXPECT_GE(marineLost, 35000 / 2);
    // The upper bound also guards the sparing: if the third blast, up to 50000, hit the marine at
    // full strength too, the loss would break it.
    EXPECT_LE(marineLost, 35000);
    // The third: type 128 on the aliens' side, which a brute takes twice.
    EXPECT_TRUE(neighbour->GetIsDead());
    EXPECT_EQ(far->GetHitPoints(), 1000) << "beyond every blast";
    // Three waves: the squad's blast, a push, and the blast on the rest.
    ASSERT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE].size(), 2u);
    ASSERT_EQ(rig.effects.blasts[BK_RADIAL_DAMAGE].size(), 1u);
    // Index 0 is the first wave and index 1 the third; the push between them is recorded in the
    // other list.
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].sparedTeam, TEAM_RED);
    EXPECT_FLOAT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].radius, 3.0f);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].damage, 35000);
    // No damage, just an impulse, so the push cannot blur the losses checked above.
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_DAMAGE][0].damage, 0);
    EXPECT_FLOAT_EQ(rig.effects.blasts[BK_RADIAL_DAMAGE][0].radius, 6.0f);
    EXPECT_FLOAT_EQ(rig.effects.blasts[BK_RADIAL_DAMAGE][0].impulse, 300.0f);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][1].sparedTeam, TEAM_BLUE);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][1].damageType, kBlastDamageType);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][1].damage, 50000);
    EXPECT_EQ(rig.effects.spills[SK_POISON_SPLAT].size(), 1u);
    EXPECT_EQ(rig.effects.spills[SK_POISON_DECAL].size(), 1u);
    EXPECT_EQ(rig.CountSounds("MineExplosion"), 1);

    // A second call in the same step (already gone) bursts nothing more.
    const int marineAfter = marine->GetHitPoints();
    // No step has run since the burst, so the dead alien has not been removed and can still be
    // called.
    alien->Attack(marine);
    EXPECT_EQ(marine->GetHitPoints(), marineAfter);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE].size(), 2u);
    EXPECT_EQ(rig.effects.spills[SK_POISON_SPLAT].size(), 1u);
    EXPECT_EQ(rig.CountSounds("MineExplosion"), 1);
    EXPECT_EQ(rig.CountSounds("AlienDeath"), 1) << "the brute's";
}

TEST(CreatureKinds, ASuicideAlienShotDeadDoesNotBurst)
{
    AlienRig rig;
    auto* alien = rig.Add(new CSuicideZombie(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* marine = rig.AddMarine(vect2f(101.0f, 100.0f));
    // Twice its 2500 hit points, so the hit kills it before it has attacked.
    alien->Damage(5000, DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(alien->GetIsDead());
    alien->Attack(marine);
    EXPECT_EQ(marine->GetHitPoints(), 1000);
    EXPECT_TRUE(rig.effects.spills[SK_POISON_SPLAT].empty());
    // Killed by damage it counts as a kill, unlike an alien that bursts.
    EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f);
}

TEST(CreatureKinds, AKilledBruteLeavesBonesBurningBrieflyWhenItBurnedAndNoneBesideOtherBones)
{
    struct Case
    {
        bool burning;
        bool bonesNearby;
        // One in each row, for different reasons: the first two are left by the dying brute, the
        // third was placed beforehand and keeps the brute from adding its own.
        int bulwarks; // in the world afterwards
    } cases[] = {{false, false, 1}, {true, false, 1}, {false, true, 1}};
    for (const Case& c : cases)
    {
        AlienRig rig;
        auto* brute = rig.Add(new CBruteZombie(&rig.Entities(), vect2f(100.0f, 100.0f)));
        if (c.bonesNearby)
        {
            SpawnBulwark(rig.Entities(), vect2f(101.0f, 100.0f), 0.0f);
            rig.Step(); // the grid takes them in
        }
        if (c.burning)
            brute->Ignite(1.0f, 0);
        // More than the brute's 29400 hit points, so a single hit kills it.
        brute->Damage(40000, DT_NORMAL, 0, vect2f());
        // Bones raised by the death are still pending; without the merge the loop below would not
        // find them.
        MergePendingEntitiesOf(*rig.world);
        int bulwarks = 0;
        CBulwark* bones = nullptr;
        for (CEntity* e : EntityListOf(*rig.world))
            if (auto* b = dynamic_cast<CBulwark*>(e))
            {
                ++bulwarks;
                bones = b;
            }
        EXPECT_EQ(bulwarks, c.bulwarks) << c.burning << c.bonesNearby;
        // With bones placed beforehand, the bulwark found is not the brute's, so its burning and
        // lifetime say nothing about this death.
        if (!c.bonesNearby && bones)
        {
            EXPECT_EQ(bones->GetIsBurning(), c.burning);
            // Bones of a burning brute last 300 ms, others at least 15000.
            if (c.burning)
                EXPECT_EQ(bones->GetLifeTimer().GetMaximum(), 300);
            else
                EXPECT_GE(bones->GetLifeTimer().GetMaximum(), 15000);
        }
        // Large: big debris and stain.
        ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
        EXPECT_FLOAT_EQ(rig.effects.spills[SK_DEBRIS][0].size, 0.6f);
        EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f);
    }
}

TEST(CreatureKinds, ASpitterKeepsItsTargetAndSpotsHiddenMarines)
{
    AlienRig rig;
    auto* spitter = rig.Add(new CSpitter(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* hidden = rig.AddMarine(vect2f(110.0f, 100.0f));
    hidden->SetIsInvisible(true);
    spitter->OnThreatNearby(hidden);
    EXPECT_EQ(spitter->GetTarget(), hidden->GetHandleKey()) << "a spitter sees the hidden";
    CTestEntity* close = rig.AddMarine(vect2f(100.8f, 100.0f));
    // Far nearer than the hidden marine, 0.8 against 10 units, and still no reason to switch.
    spitter->OnThreatNearby(close);
    EXPECT_EQ(spitter->GetTarget(), hidden->GetHandleKey()) << "and keeps what it has";

    auto* zombie = rig.Add(new CZombie(&rig.Entities(), vect2f(100.0f, 120.0f)));
    zombie->OnThreatNearby(hidden);
    // Targets are held as handle keys, and 0 stands for none.
    EXPECT_EQ(zombie->GetTarget(), 0) << "the others do not see the hidden";
}

// Spitters come before brutes and brutes before enraged; with none of these active it is a plain
// zombie. The last two rows activate two at once to pin that order.
TEST(DefenderFactory, PicksTheKindAndCostByTheFirstActiveDefenceMutation)
{
    struct Case
    {
        std::vector<int> active;
        const char* kind;
        float cost;
    } cases[] = {
        {{}, "zombie", 1.0f},
        {{ZU_DEF_SPITTERS}, "spitter", 1.1f},
        {{ZU_DEF_BRUTES}, "brute", 3.0f},
        {{ZU_DEF_ENRAGED}, "suicide", 2.0f},
        {{ZU_DEF_SPITTERS, ZU_DEF_BRUTES}, "spitter", 1.1f},
        {{ZU_DEF_BRUTES, ZU_DEF_ENRAGED}, "brute", 3.0f},
    };
    for (const Case& c : cases)
    {
        AlienRig rig;
        for (int mutation : c.active)
            rig.mutations.active.insert(mutation);
        // Price and spawn are separate calls that must agree on the kind, so both are checked
        // under the same mutations.
        EXPECT_FLOAT_EQ(GetDefensiveSpawnCostFactor(rig.Entities()), c.cost) << c.kind;
        CBaseZombie* alien = SpawnDefensiveAlien(rig.Entities(), TEAM_BLUE, vect2f(50.0f, 60.0f), 33.0f);
        // CZombie is tried last, so that a kind derived from it would still be reported under its
        // own name.
        std::string kind = dynamic_cast<CSpitter*>(alien)         ? "spitter"
                           : dynamic_cast<CBruteZombie*>(alien)   ? "brute"
                           : dynamic_cast<CSuicideZombie*>(alien) ? "suicide"
                           : dynamic_cast<CZombie*>(alien)        ? "zombie"
                                                                  : "?";
        EXPECT_EQ(kind, c.kind);
        // The team passed in must replace the TEAM_RED that aliens are born with.
        EXPECT_EQ(alien->GetTeam(), TEAM_BLUE);
        EXPECT_FLOAT_EQ(alien->GetAngle(), 33.0f);
        EXPECT_FLOAT_EQ(alien->GetAlertRadius(), 50.0f);
        EXPECT_FALSE(alien->GetHasMoveTarget()) << "the caller sends it";
        // The function queues the alien itself, so a caller must not add it again.
        ASSERT_EQ(PendingEntitiesOf(*rig.world).size(), 1u);
        EXPECT_EQ(PendingEntitiesOf(*rig.world)[0], alien);
    }
}

// The count is radius squared over 4, rounded down: 5 gives 25 / 4 = 6 and 1.9 gives 0. Squaring
// drops the sign, so -3 gives 9 / 4 = 2. A NaN radius gives none, and 1000 would give 250000
// without the cap.
TEST(BrutePack, FillsTheDiscOneBruteToADiscOfRadiusTwoUpToACap)
{
    struct Case
    {
        float radius;
        int brutes;
    } cases[] = {{1.9f, 0},  {2.0f, 1},         {5.0f, 6}, {12.0f, 36}, {1000.0f, CBruteZombie::kMaxPack},
                 {-3.0f, 2}, {std::nanf(""), 0}};
    for (const Case& c : cases)
    {
        AlienRig rig;
        const vect2f centre(100.0f, 100.0f);
        EXPECT_EQ(CreateBruteZombies(rig.Entities(), centre, c.radius), c.brutes) << c.radius;
        ASSERT_EQ(static_cast<int>(PendingEntitiesOf(*rig.world).size()), c.brutes) << c.radius;
        for (CEntity* e : PendingEntitiesOf(*rig.world))
        {
            auto* brute = dynamic_cast<CBruteZombie*>(e);
            ASSERT_NE(brute, nullptr);
            // The absolute value is needed for the row with a negative radius, whose brutes fill
            // the disc of radius 3.
            EXPECT_LE((brute->GetPos() - centre).Length(), std::fabs(c.radius) + 1e-3f);
            EXPECT_EQ(brute->GetMoveTarget(), brute->GetPos()) << "it holds its ground";
        }
    }
}

TEST(CreatureKinds, TheFactoryMakesEveryKindByClassName)
{
    AlienRig rig;
    for (const char* name : {"CZombie", "CBruteZombie", "CSpitter", "CSuicideZombie", "CSandKing"})
    {
        EntitySpawn spawn;
        spawn.world = &rig.Entities();
        spawn.position = vect2f(40.0f, 40.0f);
        // The entity is not added to the world here, so the test owns it and frees it at the end
        // of the round.
        std::unique_ptr<CEntity> made(rig.Entities().GetEntityFactory().Create(name, spawn));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_NE(dynamic_cast<CBaseZombie*>(made.get()), nullptr) << name;
        EXPECT_EQ(made->GetPos(), spawn.position) << name;
    }
}
} // namespace
