/*
 * Checks how a mine arms, warns, takes damage and blows up, and how a spawner sows mines around a
 * point. The tests hand OnThreatNearby to the mine themselves and run the world in steps of 16 ms
 * so that its timers move, then read what the rig's fakes recorded. The spawner is no entity of
 * the world, so the field tests must update it beside the world's steps.
 */
#include "AlienRig.h"

#include "alien/MineSpawner.h"
#include "alien/ZombieMine.h"

#include <gtest/gtest.h>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

struct MineRig : AlienRig
{
    CZombieMine* AddMine(const vect2f& pos = kSpot) { return Add(new CZombieMine(&Entities(), pos)); }
    int CountBlasts() { return static_cast<int>(effects.blasts[BK_RADIAL_IMPULSE].size()); }
};

TEST(AlienMine, ArmsOnlyOnceNobodyIsNearAndThenBlowsUpOnAnEnemyWithinFive)
{
    MineRig rig;
    CZombieMine* mine = rig.AddMine();
    // Four units lie inside both the arming distance of 7.5 and the trigger distance of 5, so the
    // arming state alone decides whether the mine goes off.
    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(4.0f, 0.0f));

    // Pinged every 300 ms, as the marines' proximity notices do.
    for (int t = 0; t < 3000; t += 304)
    {
        // Ten notices, each followed by 19 steps of 16 ms, which is 304 ms, keep the mine waiting
        // for 3040 ms in all.
        mine->OnThreatNearby(marine);
        rig.Step(19);
    }
    EXPECT_FALSE(mine->GetIsArmed()) << "a marine within 7.5 keeps it from arming";
    EXPECT_EQ(rig.CountBlasts(), 0);

    marine->SetPos(kSpot + vect2f(50.0f, 0.0f));
    rig.Step(1500 / 16 + 2);
    EXPECT_TRUE(mine->GetIsArmed());

    marine->SetPos(kSpot + vect2f(4.0f, 0.0f));
    mine->OnThreatNearby(marine);
    // No step runs between the notice and this check: an armed mine blows up inside
    // OnThreatNearby.
    ASSERT_EQ(rig.CountBlasts(), 1);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].damage, CZombieMine::kBlastDamage);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].damageType, DT_GRENADE);
    EXPECT_EQ(rig.effects.blasts[BK_RADIAL_IMPULSE][0].sparedTeam, TEAM_RED);
    EXPECT_TRUE(mine->GetIsDead());
    EXPECT_EQ(rig.CountSounds("MineExplosion"), 1);
}

TEST(AlienMine, WarnsOnceWhileSomeoneLingersAndIgnoresTheBlastProof)
{
    MineRig rig;
    CZombieMine* mine = rig.AddMine();
    rig.Step(1100 / 16);
    ASSERT_TRUE(mine->GetIsArmed());

    CTestEntity* proof = rig.AddMarine(kSpot + vect2f(1.0f, 0.0f));
    proof->SetImmunity(DT_GRENADE, true);
    mine->OnThreatNearby(proof);
    EXPECT_FALSE(mine->GetIsDead()) << "an entity blasts cannot hurt never sets it off";

    CTestEntity* marine = rig.AddMarine(kSpot + vect2f(8.0f, 0.0f));
    // At 8 units the marine is outside the trigger distance but close enough to be warned, and
    // five notices over 1520 ms count as one stay.
    for (int i = 0; i < 5; ++i)
    {
        mine->OnThreatNearby(marine);
        rig.Step(19);
    }
    EXPECT_EQ(rig.CountSounds("MineWarning"), 1);
    ASSERT_EQ(rig.effects.flashes[FK_WARNING_WAVE].size(), 1u) << "one warning ring with the sound";
    EXPECT_EQ(rig.effects.flashes[FK_WARNING_WAVE][0].position, kSpot);
    // Subtracting the threat at 0 leaves just the part that depends on the argument.
    EXPECT_FLOAT_EQ(mine->GetThreat(1.0f) - mine->GetThreat(0.0f), 220.0f);

    rig.Step(2100 / 16);
    EXPECT_FLOAT_EQ(mine->GetThreat(1.0f) - mine->GetThreat(0.0f), 20.0f) << "the threat falls once the zone is clear";
    mine->OnThreatNearby(marine);
    EXPECT_EQ(rig.CountSounds("MineWarning"), 2);
    EXPECT_EQ(rig.effects.flashes[FK_WARNING_WAVE].size(), 2u);
    EXPECT_EQ(rig.CountBlasts(), 0);
}

TEST(AlienMine, DamageByTypeAndAShotMineDoesNotGoOff)
{
    struct Case
    {
        int type;
        int amount;
        // Expected loss in hit points: type 128 counts threefold, so 1000 costs 3000, while 4000
        // of explosive damage meets the cap and costs 2400.
        int lost;
    } cases[] = {
        {DT_NORMAL, 1000, 1000},
        {128, 1000, 3000},
        {DT_EXPLOSIVE, 4000, 2400}, // at most half its hit points
        {DT_POISON_TICK, 100, 100},
    };
    for (const Case& c : cases)
    {
        MineRig rig;
        CZombieMine* mine = rig.AddMine();
        mine->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(mine->GetMaxHitPoints() - mine->GetHitPoints(), c.lost) << "type " << c.type;
    }

    MineRig rig;
    CZombieMine* mine = rig.AddMine();
    rig.Step(1100 / 16);
    ASSERT_TRUE(mine->GetIsArmed());
    mine->Damage(10, DT_POISON_TICK, 0, vect2f());
    EXPECT_FALSE(mine->GetIsArmed()) << "poison starts the arming over";
    mine->Damage(100000, DT_NORMAL, 0, vect2f());
    EXPECT_TRUE(mine->GetIsDead());
    EXPECT_EQ(rig.CountBlasts(), 0);
    EXPECT_EQ(rig.effects.spills[SK_POISON_DECAL].size(), 1u);
}

struct FieldRig : MineRig
{
    FieldRig() : point(Add(new CTestEntity(&Entities(), kSpot, 1.0f, 1000))), field(point) {}
    std::vector<CZombieMine*> Mines()
    {
        // Mines just laid are pending until merged, and the loop below would miss them.
        MergePendingEntitiesOf(*world);
        std::vector<CZombieMine*> mines;
        for (CEntity* e : EntityListOf(*world))
            if (auto* mine = dynamic_cast<CZombieMine*>(e))
                if (!mine->GetIsDead())
                    mines.push_back(mine);
        return mines;
    }
    // Steps the field (and the world) until the next mine, in ms.
    int TimeToNextMine()
    {
        // The wait ends on any change of this count, so a mine lost meanwhile would end it too;
        // without a change it gives up after 4992 ms.
        const size_t before = Mines().size();
        for (int t = 16; t < 5000; t += 16)
        {
            field.Update(16);
            Step();
            if (Mines().size() != before)
                return t;
        }
        return -1;
    }
    // Declared before field, which is built from it.
    CTestEntity* point;
    CMineSpawner field;
};

TEST(AlienMineField, SowsFasterAsItFillsAndSlowsWhenAMineIsLost)
{
    FieldRig rig;
    // 2000 ms are exactly 125 steps; the next wait, 1800, needs 112.5 and so ends on the 113th
    // step, at 1808.
    EXPECT_EQ(rig.TimeToNextMine(), 2000);
    EXPECT_EQ(rig.TimeToNextMine(), 1808); // 1800 on the step grid
    EXPECT_EQ(rig.TimeToNextMine(), 1600);
    const std::vector<CZombieMine*> mines = rig.Mines();
    ASSERT_EQ(mines.size(), 3u);
    int marked = 0;
    for (const CMineSpawner::MineSlot& slot : rig.field.GetSlots())
        marked += slot.hasMine ? 1 : 0;
    EXPECT_EQ(marked, 3);

    mines[1]->Damage(100000, DT_NORMAL, 0, vect2f());
    rig.Step();
    // The loss is noticed as the search passes its place: a step of no time
    // moves the search on without laying anything.
    for (size_t i = 0; i < rig.field.GetSlots().size(); ++i)
        rig.field.Update(0);
    EXPECT_EQ(rig.Mines().size(), 2u);
    // Two mines stand again, yet the wait is 2000 and not the 1600 that followed the second mine:
    // the loss sets the pace back.
    EXPECT_EQ(rig.TimeToNextMine(), 2000);

    rig.field.KillMines();
    rig.Step();
    EXPECT_TRUE(rig.Mines().empty());
}

TEST(AlienMineField, LeavesOutPlacesBehindOrInWalls)
{
    FieldRig rig;
    // A wall across the east side, 20 units out.
    rig.SetWalls({AlienRig::Wall(120.0f, 40.0f, 130.0f, 160.0f)});
    rig.field.Update(16);
    int usable = 0;
    for (const CMineSpawner::MineSlot& slot : rig.field.GetSlots())
    {
        // The wall's face is 20 units out and the wall reaches 60 units to either side, so this
        // picks places from 3 units before it onwards, well away from its ends.
        if (slot.offset.x > 17.0f && std::abs(slot.offset.y) < 40.0f)
        {
            EXPECT_FALSE(slot.usable) << slot.offset.x << "," << slot.offset.y;
        }
        usable += slot.usable ? 1 : 0;
    }
    EXPECT_GT(usable, 20);
    for (const CMineSpawner::MineSlot& slot : rig.field.GetSlots())
        if (slot.offset.Length() < 6.0f)
        {
            EXPECT_TRUE(slot.usable) << "the inner ring is clear";
        }
}
} // namespace
