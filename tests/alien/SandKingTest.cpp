/*
 * Sand kings are tested alone and as a pair guarding a base. A king starts at 1 hit point, rests
 * in a cocoon until healed, then idles; a threat makes it chase, and heavy wounds or a target gone
 * too far make it break off. Threats reach a king by its own OnThreatNearby, which passes them on
 * through the base, by the base's UpdateGuardians, or by ConsiderThreat directly. GuardRig heals
 * its kings and waits for both to idle, so the tests built on it begin from the same state.
 */
#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/SandKing.h"
#include "world/contracts/GuardianBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A capture point as its guardians see it: it tells each of its sand kings
// about a threat.
class CTestGuardianBase : public CTestEntity, public CGuardianBase
{
public:
    // The entity hands itself to its guardian side, so one object serves as both building and
    // base.
    CTestGuardianBase(IEntityWorld* world, const vect2f& pos) : CTestEntity(world, pos), CGuardianBase(this)
    {
    }
    // Dead kings are skipped because their pointers stay in the list after they die.
    void UpdateGuardians(CEntity* threat) override
    {
        ++calls;
        for (CSandKing* king : kings)
            if (!king->GetIsDead())
                king->GuardAgainst(threat);
    }
    std::vector<CSandKing*> kings;
    int calls = 0;
};

// Two sand kings posted 10 units west and east of a base at (100, 100),
// healed and standing guard.
struct GuardRig : AlienRig
{
    GuardRig()
    {
        base = Add(new CTestGuardianBase(&Entities(), vect2f(100.0f, 100.0f)));
        // The western king is added first; West() and East() rely on that order.
        for (float x : {90.0f, 110.0f})
        {
            CSandKing* king = Add(new CSandKing(&Entities(), vect2f(x, 100.0f)));
            king->SetGuardianBase(base);
            // Full health spares the rig the thirty seconds of healing.
            king->SetHPFraction(1.0f);
            base->kings.push_back(king);
        }
        // A healed king still needs some steps to leave its rest. The cap of 600 steps keeps a
        // king that never idles from hanging the run.
        for (int step = 0; step < 600 && (West()->GetState() != ZS_IDLE || East()->GetState() != ZS_IDLE);
             ++step)
            Step();
    }
    CSandKing* West() { return base->kings[0]; }
    CSandKing* East() { return base->kings[1]; }
    CTestGuardianBase* base;
};

TEST(SandKing, IsBornRestingInACocoonAndHealsToFullInThirtySeconds)
{
    AlienRig rig;
    auto* king = rig.Add(new CSandKing(&rig.Entities(), vect2f(100.0f, 100.0f)));
    EXPECT_EQ(king->GetHitPoints(), 1);
    EXPECT_EQ(king->GetMaxHitPoints(), CSandKing::kMaxHitPoints);
    EXPECT_EQ(king->GetState(), ZS_RESTING);
    auto* cocoon = dynamic_cast<CBulwark*>(king->GetCocoon());
    ASSERT_NE(cocoon, nullptr);
    // (1 - 1/75000) x 30000 - 800 ms.
    EXPECT_NEAR(cocoon->GetLifeTimer().GetMaximum(), 29200, 1);
    EXPECT_EQ(cocoon->GetOwnerKey(), king->GetHandleKey());
    EXPECT_EQ(rig.CountSounds("SandKingSpawned"), 1);

    // 30000 / 16 / 2 is 937 steps, 14992 ms, so about half the health is back. The second run
    // brings the total to 1876 steps, 30016 ms, just past the full time.
    rig.Step(30000 / 16 / 2);
    EXPECT_NEAR(king->GetHPFraction(), 0.5f, 0.01f);
    EXPECT_EQ(king->GetState(), ZS_RESTING);
    rig.Step(30000 / 16 / 2 + 2);
    EXPECT_EQ(king->GetHitPoints(), king->GetMaxHitPoints());
    EXPECT_EQ(king->GetState(), ZS_IDLE) << "without a base it stands where it rested";
}

TEST(SandKing, AThreatToOneGuardianCallsEveryFreeGuardianOfTheBaseAndTheyFanOut)
{
    GuardRig rig;
    ASSERT_EQ(rig.West()->GetState(), ZS_IDLE);
    ASSERT_EQ(rig.East()->GetState(), ZS_IDLE);
    CTestEntity* marine = rig.AddMarine(vect2f(100.0f, 130.0f));
    // Only the western king is pinged, so whatever the eastern one does has come through the base.
    rig.West()->OnThreatNearby(marine);
    EXPECT_EQ(rig.West()->GetTarget(), marine->GetHandleKey());
    EXPECT_EQ(rig.East()->GetTarget(), marine->GetHandleKey()) << "called through the base";
    EXPECT_EQ(rig.East()->GetState(), ZS_CHASING);
    // Posted on opposite sides, they chase along parallel lines 20 apart on
    // either side.
    EXPECT_FLOAT_EQ(rig.West()->GetStrafe(), -rig.East()->GetStrafe());
    EXPECT_NEAR(std::fabs(rig.West()->GetStrafe()), 20.0f, 0.01f);

    // Within reach (28 beyond the marine's edge) they fire volleys of four.
    for (int step = 0; step < 400 && rig.effects.launches[LK_SPIKE].size() < 8; ++step)
        rig.Step();
    ASSERT_GE(rig.effects.launches[LK_SPIKE].size(), 8u);
    // A volley leaves whole within one step, so the count is never caught between multiples of
    // four.
    EXPECT_EQ(rig.effects.launches[LK_SPIKE].size() % 4, 0u);
    // One shot sound covers a volley: 8 spikes go with 2 sounds.
    EXPECT_EQ(rig.CountSounds("SandKingShot") * 4, static_cast<int>(rig.effects.launches[LK_SPIKE].size()));
}

TEST(SandKing, GuardsOnlyNearItsBaseAndGivesUpAChaseThatStraysTooFar)
{
    GuardRig rig;
    // 125 from the base: beyond the 120 it guards.
    CTestEntity* far = rig.AddMarine(vect2f(100.0f, 225.0f));
    rig.base->UpdateGuardians(far);
    // A target key of 0 means that the king has no target.
    EXPECT_EQ(rig.West()->GetTarget(), 0);
    EXPECT_EQ(rig.East()->GetTarget(), 0);

    CTestEntity* marine = rig.AddMarine(vect2f(100.0f, 130.0f));
    rig.base->UpdateGuardians(marine);
    ASSERT_EQ(rig.West()->GetTarget(), marine->GetHandleKey());
    // Off beyond 144 of the base: dropped at the next 3 s check.
    marine->SetPos(vect2f(100.0f, 190.0f));
    rig.Step(30);
    marine->SetPos(vect2f(100.0f, 250.0f));
    // 3000 / 16 + 2 is 189 steps, 3024 ms, so a check that comes each 3 s falls within them
    // wherever its timer stood.
    rig.Step(3000 / 16 + 2);
    EXPECT_EQ(rig.West()->GetTarget(), 0);
    EXPECT_NE(rig.West()->GetState(), ZS_CHASING);
}

TEST(SandKing, AChasingGuardianSwitchesOnlyToALessProtectedOrAFreshCloseThreat)
{
    GuardRig rig;
    CSandKing* king = rig.West();
    CTestEntity* first = rig.AddMarine(vect2f(100.0f, 120.0f));
    king->ConsiderThreat(first, 1000.0f);
    ASSERT_EQ(king->GetTarget(), first->GetHandleKey());
    // Close, but the target changed less than 3 s ago.
    CTestEntity* close = rig.AddMarine(vect2f(90.0f, 110.0f));
    king->ConsiderThreat(close, 1000.0f);
    EXPECT_EQ(king->GetTarget(), first->GetHandleKey());
    // A shielded target loses out to an unshielded threat at once.
    first->ApplyInvulnerability(5000);
    first->Damage(500, DT_NORMAL, 0, vect2f()); // its shield soaks up what it took
    ASSERT_LT(first->GetInvulnerabilityFadeFactor(), 0.5f);
    // No step has run since the first choice, so the 3 s have not passed and the shield alone
    // accounts for the switch.
    king->ConsiderThreat(close, 1000.0f);
    EXPECT_EQ(king->GetTarget(), close->GetHandleKey());
}

TEST(SandKing, RetreatsHomeWhenBadlyHurtAndRetreatsLessReadilyEachTime)
{
    GuardRig rig;
    CSandKing* king = rig.West();
    CTestEntity* marine = rig.AddMarine(vect2f(100.0f, 130.0f));
    rig.base->UpdateGuardians(marine);
    // Moved about 25 units from its post, so that it has a way to walk home.
    king->SetPos(vect2f(95.0f, 125.0f));
    const float threshold = king->GetRetreatThreshold();
    EXPECT_GE(threshold, 0.5f);
    EXPECT_LE(threshold, 0.7f);
    // The threshold differs from king to king, so the health is set from it: at 0.6 the king drops
    // to 0.59, retreats, and its next threshold is 0.55.
    king->SetHPFraction(threshold - 0.01f);
    rig.Step();
    EXPECT_EQ(king->GetState(), ZS_RETURNING);
    EXPECT_FLOAT_EQ(king->GetRetreatThreshold(), threshold - 0.05f);
    // Home, it lies down in a new cocoon.
    for (int step = 0; step < 600 && king->GetState() == ZS_RETURNING; ++step)
        rig.Step();
    EXPECT_EQ(king->GetState(), ZS_RESTING);
    EXPECT_NE(king->GetCocoon(), nullptr);
    EXPECT_LT((king->GetPos() - king->GetHome()).Length(), 2.0f);
}

TEST(SandKing, KilledItCountsAsAMobileAndATowerKillOnceHoweverOftenItIsKilled)
{
    AlienRig rig;
    auto* king = rig.Add(new CSandKing(&rig.Entities(), vect2f(100.0f, 100.0f)));
    king->SetHPFraction(1.0f);
    rig.Step();
    // Far more than the king's 75000 hit points, so one blow is enough.
    king->Damage(1000000, DT_STASIS, 0, vect2f());
    ASSERT_TRUE(king->GetIsDead());
    // A script's KillEntity in the same step.
    king->Kill();
    // Kill and Die are separate ways into death, and neither may count the dead king again.
    king->Die(0);
    EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f);
    EXPECT_EQ(rig.stats.GetStat(ST_KILLED_TOWERS), 1.0f);
    // The reward holds a share for each of the two kinds of kill; a death counted twice would
    // double it.
    EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), 1.0f + 100.0f);
    EXPECT_EQ(rig.effects.spills[SK_ALIEN_BLOOD_SPLASH].size(), 1u);
    EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
    EXPECT_EQ(rig.CountSounds("SandKingDeath"), 1);
}
} // namespace
