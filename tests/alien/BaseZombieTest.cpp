/*
 * Checks the common behaviour of the mobile aliens through CTestAlien, whose strikes are recorded:
 * picking and dropping targets, walking, turning, pushing apart, charging and dying. A test builds
 * a rig, changes the world by hand and then runs it in steps of 16 ms; within a step a parallel
 * pass works out neighbours and steering ahead, and the entities' own updates follow in list
 * order. Deaths are read from the fakes for effects and statistics. A new rig seeds the random
 * generator afresh, so cases with a rig of their own do not disturb one another.
 */
#include "AlienRig.h"
#include "engine/ConstantManager.h"

#include "alien/AlienMutations.h"
#include "alien/Bulwark.h"
#include "alien/SeparationQuery.h"
#include "support/AttackDirectorOf.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Steps until the condition holds, at most limit steps; the steps taken, or
// -1.
int StepUntil(AlienRig& rig, int limit, const std::function<bool()>& condition)
{
    for (int step = 1; step <= limit; ++step)
    {
        // The condition is looked at after a step, so one that holds from the start still costs a
        // step and gives 1, never 0.
        rig.Step();
        if (condition())
            return step;
    }
    return -1;
}

TEST(BaseZombie, ChasesAThreatIntoReachAndStrikesEachTimeItsCooldownEnds)
{
    AlienRig rig;
    CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f));
    CTestEntity* marine = rig.AddMarine(vect2f(108.0f, 103.0f));
    // The notice alone makes it chase: state and target are set before any step runs.
    alien->OnThreatNearby(marine);
    ASSERT_EQ(alien->GetState(), ZS_CHASING);
    ASSERT_EQ(alien->GetTarget(), marine->GetHandleKey());

    // Out of reach its threat grows as it closes in.
    rig.Step();
    const float farThreat = alien->GetThreat(1.0f);
    // Out of reach, up to 130 is added to the base of 10; within reach it is a flat 190, as
    // checked further down.
    EXPECT_GT(farThreat, 10.0f);
    EXPECT_LT(farThreat, 10.0f + 130.0f);

    // The reach ends at the target's edge, so from centre to centre it is 1 + 0.5 = 1.5; the
    // marine starts 8.54 away.
    const float reach = 1.0f + marine->GetRadius();
    const int arrived =
        StepUntil(rig, 200, [&] { return alien->DistanceSqTo(marine->GetPos()) <= reach * reach; });
    ASSERT_GT(arrived, 0);
    // At 6 units a second the 7 units to go take about 1.2 s.
    EXPECT_NEAR(arrived * 16, 1200, 150);

    std::vector<int> strikeSteps;
    const vect2f standing = alien->GetPos();
    // 150 steps are 2400 ms, room for three strikes 44 steps apart as long as the first comes by
    // step 61.
    for (int step = 0; step < 150; ++step)
    {
        const size_t before = alien->strikes.size();
        rig.Step();
        if (alien->strikes.size() != before)
            strikeSteps.push_back(step);
        EXPECT_LT((alien->GetPos() - standing).Length(), 1e-3f) << "in reach it stands still";
        EXPECT_FLOAT_EQ(alien->GetThreat(1.0f), 10.0f + 190.0f);
    }
    ASSERT_GE(strikeSteps.size(), 3u);
    for (size_t i = 1; i < strikeSteps.size(); ++i)
        EXPECT_EQ(strikeSteps[i] - strikeSteps[i - 1], 44) << "700 ms of cooldown are 44 steps";
    // Counts the recorded strikes and not strikeSteps, so a strike made in the step of arrival is
    // included.
    EXPECT_EQ(marine->GetHitPoints(), 1000 - 10 * static_cast<int>(alien->strikes.size()));
    // It faces what it strikes.
    const vect2f facing = MakePolar(1.0f, alien->GetAngle() * DEG2RAD);
    const vect2f toMarine = (marine->GetPos() - alien->GetPos()).Normalize();
    // A cosine of 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(facing.Dot(toMarine), 0.999f);
}

TEST(BaseZombie, DropsATargetThatGetsTooFarOrHidesBehindAWallAndGoesBackToItsPath)
{
    enum Change
    {
        NONE,
        MOVES_AWAY,
        WALL_BETWEEN,
        TURNS_FRIENDLY,
        NOT_NOTABLE
    };
    struct Case
    {
        Change change;
        bool dropped;
    } cases[] = {
        {NONE, false}, {MOVES_AWAY, true}, {WALL_BETWEEN, true}, {TURNS_FRIENDLY, true}, {NOT_NOTABLE, true}};
    for (const Case& c : cases)
    {
        AlienRig rig;
        // It stands still, so only the target's doings matter.
        CTestAlien* alien = rig.AddAlien(vect2f(60.0f, 100.0f), 0.0f);
        alien->SetAlertRadius(20.0f);
        CPath path;
        path.AddPoint(vect2f(60.0f, 140.0f));
        // The point added last is also the nearer one, 20 units away against 40, and is where the
        // alien heads once it gives up its target.
        path.AddPoint(vect2f(60.0f, 120.0f));
        alien->SetPath(path);
        CTestEntity* marine = rig.AddMarine(vect2f(70.0f, 100.0f));
        alien->OnThreatNearby(marine);
        ASSERT_EQ(alien->GetState(), ZS_CHASING);

        switch (c.change)
        {
        // The control: the check that comes every 3 s must not by itself cost the alien its
        // target.
        case NONE:
            break;
        case MOVES_AWAY: // beyond 1.2 x the alert radius
            // The limit is 1.2 x 20 = 24 units, and this puts the marine 24.5 away.
            marine->SetPos(vect2f(84.5f, 100.0f));
            break;
        case WALL_BETWEEN:
            rig.SetWalls({AlienRig::Wall(64.0f, 90.0f, 66.0f, 110.0f)});
            break;
        case TURNS_FRIENDLY:
            marine->SetTeam(TEAM_RED);
            break;
        case NOT_NOTABLE:
            marine->SetNotable(false);
            break;
        }
        // The distance and the sight line are checked every 3 s.
        rig.Step(3000 / 16 + 2);
        // 189 steps are 3024 ms, so at least one check has come round whatever the timer's phase.
        EXPECT_EQ(alien->GetTarget() == 0, c.dropped) << c.change;
        EXPECT_EQ(alien->GetState(), c.dropped ? ZS_MOVING : ZS_CHASING) << c.change;
        if (c.dropped)
        {
            EXPECT_TRUE(alien->GetHasMoveTarget()) << c.change;
            EXPECT_EQ(alien->GetMoveTarget(), vect2f(60.0f, 120.0f)) << "back to its path, " << c.change;
        }
    }
}

TEST(BaseZombie, TakesOnlyValidThreatsAndSwitchesOnlyToOnesPracticallyInReach)
{
    enum Threat
    {
        PLAIN,
        FRIENDLY,
        NOT_SHOOTABLE,
        NOT_NOTABLE,
        INVISIBLE,
        OUT_OF_RANGE,
        BEHIND_WALL
    };
    struct Case
    {
        Threat threat;
        bool taken;
    } cases[] = {{PLAIN, true},      {FRIENDLY, false},     {NOT_SHOOTABLE, false}, {NOT_NOTABLE, false},
                 {INVISIBLE, false}, {OUT_OF_RANGE, false}, {BEHIND_WALL, false}};
    for (const Case& c : cases)
    {
        AlienRig rig;
        CTestAlien* alien = rig.AddAlien(vect2f(60.0f, 100.0f));
        alien->SetAlertRadius(20.0f);
        // With an alert radius of 20, the marine at 81 is 21 units away and just out of range, at
        // 75 it is 15 away and well inside.
        CTestEntity* marine = rig.AddMarine(vect2f(c.threat == OUT_OF_RANGE ? 81.0f : 75.0f, 100.0f));
        switch (c.threat)
        {
        case FRIENDLY:
            marine->SetTeam(TEAM_RED);
            break;
        case NOT_SHOOTABLE:
            marine->SetFlag(false, EF_SHOOTABLE);
            break;
        case NOT_NOTABLE:
            marine->SetNotable(false);
            break;
        case INVISIBLE:
            marine->SetIsInvisible(true);
            break;
        case BEHIND_WALL:
            rig.SetWalls({AlienRig::Wall(66.0f, 90.0f, 68.0f, 110.0f)});
            break;
        // PLAIN needs no change, and OUT_OF_RANGE was settled by where the marine was placed.
        default:
            break;
        }
        alien->OnThreatNearby(marine);
        EXPECT_EQ(alien->GetTarget() != 0, c.taken) << c.threat;
        EXPECT_EQ(alien->GetState(), c.taken ? ZS_CHASING : ZS_IDLE) << c.threat;
    }

    // While chasing, a second threat wins only within reach + its radius + 1.
    for (float distance : {2.4f, 2.6f})
    {
        AlienRig rig;
        CTestAlien* alien = rig.AddAlien(vect2f(60.0f, 100.0f));
        CTestEntity* first = rig.AddMarine(vect2f(70.0f, 100.0f));
        CTestEntity* second = rig.AddMarine(vect2f(60.0f, 100.0f + distance));
        alien->OnThreatNearby(first);
        alien->OnThreatNearby(second);
        // Reach 1, radius 0.5 and the slack of 1 make 2.5: at 2.4 the second marine takes over as
        // target, at 2.6 the first one stays.
        EXPECT_EQ(alien->GetTarget(), distance < 2.5f ? second->GetHandleKey() : first->GetHandleKey())
            << distance;
    }
}

TEST(BaseZombie, KilledItLeavesDebrisBloodAndItsRewardOnceButExpiredItLeavesNothing)
{
    {
        AlienRig rig;
        EntitiesOf(*rig.world).GetLevelParams().SetString("KillReward_Mobile", "2.5");
        CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f));
        alien->Damage(1400, DT_NORMAL, 0, vect2f());
        ASSERT_TRUE(alien->GetIsDead());
        // Everything here is read with no step run since the fatal hit: debris, puff, stain and
        // reward are made inside Damage.
        ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
        EXPECT_EQ(rig.effects.spills[SK_DEBRIS][0].debrisSet, "AlienDebris");
        EXPECT_EQ(rig.effects.spills[SK_DEBRIS][0].size, 0.3f);
        ASSERT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 1u);
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].animation, "BloodPuff");
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].colour, "AlienBloodPuff");
        // Overkill of 400 on 1000: blood size 1.1 give or take 0.2.
        EXPECT_GE(rig.effects.flashes[FK_ANIMATION][0].scale, 0.9f);
        EXPECT_LE(rig.effects.flashes[FK_ANIMATION][0].scale, 1.3f);
        ASSERT_EQ(rig.effects.spills[SK_BLOOD_DECAL].size(), 1u);
        EXPECT_TRUE(rig.effects.spills[SK_BLOOD_DECAL][0].alienBlood);
        EXPECT_GE(rig.effects.spills[SK_BLOOD_DECAL][0].size, 0.6f);
        EXPECT_LE(rig.effects.spills[SK_BLOOD_DECAL][0].size, 1.4f);
        EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), 2.5f);
        EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f);

        // Killed again before the dead are removed (a script's kill of one
        // that just died): no second death.
        alien->Die(0);
        // Both ways of killing are tried, and the step after them lets anything put off until
        // later show up.
        alien->DamageKill();
        rig.Step();
        EXPECT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
        EXPECT_EQ(rig.effects.spills[SK_BLOOD_DECAL].size(), 1u);
        EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 1.0f);
    }
    {
        // A big one burning: large debris that glows, a spinning flame puff
        // and a large stain; the reward's default is 1.
        AlienRig rig;
        CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f));
        alien->SetMaxHitPoints(29400);
        // It has to burn before the fatal hit, since the debris and the puff take their look at
        // the moment of death.
        alien->Ignite(1.0f, 0);
        alien->Damage(29400, DT_STASIS, 0, vect2f());
        ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
        EXPECT_EQ(rig.effects.spills[SK_DEBRIS][0].size, 0.6f);
        EXPECT_TRUE(rig.effects.spills[SK_DEBRIS][0].burning);
        ASSERT_EQ(rig.effects.flashes[FK_ANIMATION].size(), 1u);
        EXPECT_EQ(rig.effects.flashes[FK_ANIMATION][0].colour, "FlamePuff");
        EXPECT_NE(rig.effects.flashes[FK_ANIMATION][0].angularVelocity, 0.0f);
        ASSERT_EQ(rig.effects.spills[SK_BLOOD_DECAL].size(), 1u);
        EXPECT_EQ(rig.effects.spills[SK_BLOOD_DECAL][0].size, 1.5f);
        EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), 1.0f);
    }
    {
        AlienRig rig;
        // Followed by handle: the world removes it at the end of the step it expires in.
        const EHandle<CTestAlien> alien(rig.AddAlien(vect2f(100.0f, 100.0f)));
        alien.GetPtr()->SetLifetime(100);
        // Six steps are 96 ms, just short of the 100; the seventh reaches 112 and ends its life.
        rig.Step(6);
        ASSERT_NE(alien.GetPtr(), nullptr);
        EXPECT_FALSE(alien.GetPtr()->GetIsDead());
        rig.Step();
        EXPECT_EQ(alien.GetPtr(), nullptr) << "it expired, and the world removed it";
        EXPECT_TRUE(rig.effects.spills[SK_DEBRIS].empty());
        EXPECT_TRUE(rig.effects.flashes[FK_ANIMATION].empty());
        EXPECT_TRUE(rig.effects.spills[SK_BLOOD_DECAL].empty());
        EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), 0.0f);
        EXPECT_EQ(rig.stats.GetStat(ST_KILLED_MOBILES), 0.0f);
    }
}

TEST(BaseZombie, LooksAtAtMost31NeighboursAndQueriesLessOftenInACrowd)
{
    AlienRig rig;
    // Forty aliens on one spot, a lone one far away.
    std::vector<CTestAlien*> crowd;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < 40; ++i)
        crowd.push_back(rig.AddAlien(
            vect2f(100.0f + random.GetRange(-0.3f, 0.3f), 100.0f + random.GetRange(-0.3f, 0.3f)), 0.0f));
    CTestAlien* lone = rig.AddAlien(vect2f(40.0f, 40.0f), 0.0f);
    // One phase for all makes the whole crowd query in the first step, from which the later checks
    // count.
    for (CTestAlien* alien : crowd)
        alien->SetNeighbourPhase(0);
    lone->SetNeighbourPhase(0);

    // Any two of the crowd are at most 0.85 apart, the diagonal of a 0.6 square, so all 39 others
    // are within the radius of 1 and only the cap explains a count of 31.
    CSeparationQuery query(crowd[0], 0, 1.0f);
    rig.Entities().GetSpatialGrid().VisitCircle(crowd[0]->GetPos(), 1.0f, query);
    EXPECT_EQ(query.GetCount(), 31);

    // Every first query of the crowd counts 31: a smoothed count of 3, so
    // the next comes 30 ms later. The lone one queries every step.
    rig.Step();
    for (CTestAlien* alien : crowd)
    {
        EXPECT_EQ(alien->GetAverageNeighbours(), 3);
        EXPECT_EQ(alien->GetNeighbourTimer().GetMaximum(), 30);
        EXPECT_LE(alien->GetSeparation().Length(), 1.0f + 1e-5f);
    }
    EXPECT_EQ(lone->GetAverageNeighbours(), 0);
    EXPECT_EQ(lone->GetNeighbourTimer().GetMaximum(), 0);
    EXPECT_EQ(lone->GetPushOut(), vect2f());
    // Two steps later the crowd looks again, and the period always follows
    // the smoothed count.
    rig.Step();
    // The timer of 30 ms has run for 16 here and passes its end at 32, in the step after.
    EXPECT_EQ(crowd[0]->GetAverageNeighbours(), 3) << "not yet";
    rig.Step();
    for (CTestAlien* alien : crowd)
        EXPECT_EQ(alien->GetNeighbourTimer().GetMaximum(), 10 * alien->GetAverageNeighbours());
}

TEST(BaseZombie, OverlappingAliensPushApart)
{
    AlienRig rig;
    CTestAlien* left = rig.AddAlien(vect2f(100.0f, 100.0f), 0.0f);
    CTestAlien* right = rig.AddAlien(vect2f(100.5f, 100.0f), 0.0f);
    left->SetNeighbourPhase(0);
    right->SetNeighbourPhase(0);
    rig.Step();
    EXPECT_LT(left->GetPushOut().x, 0.0f);
    EXPECT_GT(right->GetPushOut().x, 0.0f);
    // Their own speed is 0, so this velocity comes from the push alone.
    EXPECT_LT(left->GetVel().x, 0.0f);
    EXPECT_GT(right->GetVel().x, 0.0f);
    rig.Step(60);
    EXPECT_GT(right->GetPos().x - left->GetPos().x, 2.0f * CBaseZombie::kRadius) << "no longer overlapping";
}

// The overlap's depth takes the fast root, as every length of the steering
// does: the exact root lies up to 0.2 % away, and a replay is only replayed
// when every step lands on the same bits.
TEST(BaseZombie, PushesOutOfAnOverlapByTheFastRoot)
{
    for (const float gap : {0.3f, 0.5f, 0.7f})
    {
        SCOPED_TRACE(gap);
        AlienRig rig;
        CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f), 0.0f);
        CTestAlien* other = rig.AddAlien(vect2f(100.0f + gap, 100.0f), 0.0f);
        rig.Step(); // the grid takes both in
        CSeparationQuery query(alien, 0, 2.0f);
        rig.Entities().GetSpatialGrid().VisitCircle(alien->GetPos(), 2.0f, query);
        ASSERT_EQ(query.GetCount(), 1);

        // Measured after the step, which may already have pushed the pair beyond the gap they were
        // placed at.
        const vect2f d = other->GetPos() - alien->GetPos();
        const float q = d.LengthSq();
        vect2f unit = d;
        unit.Normalize();
        const float contact = alien->GetRadius() + other->GetRadius();
        ASSERT_NE(FastSqrt(q), std::sqrt(q)) << "the case tells the roots apart";
        // The push points away from the other alien and is as long as the overlap: the sum of the
        // radii less the distance between the centres.
        const vect2f expected = vect2f() - unit * (contact - FastSqrt(q));
        EXPECT_EQ(query.GetPushOut().x, expected.x);
        EXPECT_EQ(query.GetPushOut().y, expected.y);
    }
}

TEST(BaseZombie, WalksAroundAWallToItsGoalAndStopsThere)
{
    AlienRig rig;
    rig.SetWalls({AlienRig::Wall(95.0f, 60.0f, 105.0f, 140.0f)});
    CTestAlien* alien = rig.AddAlien(vect2f(80.0f, 100.0f));
    const vect2f goal(120.0f, 100.0f);
    alien->PathTo(goal);
    ASSERT_TRUE(alien->GetHasMoveTarget());
    // The straight way is blocked, so the path must hold at least one corner besides the goal.
    ASSERT_GT(alien->GetPath().GetPointCount(), 1);
    // The way round an end of the wall is about 95 units, 16 s at 6 units a second; 3000 steps
    // allow 48 s.
    const int steps = StepUntil(rig, 3000, [&] { return !alien->GetHasMoveTarget(); });
    ASSERT_GT(steps, 0);
    EXPECT_LT((alien->GetPos() - goal).Length(), 0.25f * CBaseZombie::kRadius + 0.2f);
    const vect2f stopped = alien->GetPos();
    rig.Step(20);
    EXPECT_LT((alien->GetPos() - stopped).Length(), 1e-3f) << "its path ended: it stays";
    EXPECT_EQ(alien->GetState(), ZS_IDLE);
}

// An alien turns towards its walk in the step it walks: 200 degrees a
// second, snapping onto the heading within 10 degrees. An Update with no
// parallel pass before it (a world that skips the pass) turns it all the
// same.
TEST(BaseZombie, TurnsTowardsItsWalkInTheStepItWalks)
{
    const struct
    {
        const char* name;
        float startAngle;
        bool parallelPass;
        // 200 degrees a second make 3.2 in a step of 16 ms. From 90 the short way to east is down,
        // from 270 it is up to 360; 355 is 5 degrees off and snaps, and the result is 360 rather
        // than 0.
        float after; // the angle after one step, walking east (heading 360)
    } cases[] = {
        {"far off, turning down", 90.0f, true, 90.0f - 3.2f},
        {"far off, turning up", 270.0f, true, 270.0f + 3.2f},
        {"within 10 degrees", 355.0f, true, 360.0f},
        {"without a parallel pass", 90.0f, false, 90.0f - 3.2f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AlienRig rig;
        CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f));
        alien->SetMoveTarget(vect2f(150.0f, 100.0f));
        alien->SetAngle(c.startAngle);
        // Update alone passes the same 16 ms but leaves out the parallel pass.
        if (c.parallelPass)
            rig.Step();
        else
            alien->Update(16);
        ASSERT_GT(alien->GetVel().x, 5.0f);
        EXPECT_NEAR(alien->GetAngle(), c.after, 1e-3f);
    }
}

TEST(BaseZombie, AFreshUnhurtAlienChargesUnderWalkSpeedWhileTheMarinesJustTookAPoint)
{
    // The charge needs the mutation, the capture alert and an unhurt alien together: the first row
    // has all three, and each other row takes one away.
    struct Case
    {
        bool mutation;
        bool alert;
        bool hurt;
        bool charges;
    } cases[] = {{true, true, false, true},
                 {false, true, false, false},
                 {true, false, false, false},
                 {true, true, true, false}};
    for (const Case& c : cases)
    {
        AlienRig rig;
        if (c.mutation)
            rig.mutations.active.insert(ZU_WALK_SPEED);
        if (c.alert)
            AttackDirectorOf(rig.Entities()).StartCaptureAlert();
        CTestAlien* alien = rig.AddAlien(vect2f(50.0f, 100.0f));
        if (c.hurt)
            alien->Damage(5, DT_NORMAL, 0, vect2f());
        // The goal is 115 units off, and even 12 units a second for the 8 s watched make just 96,
        // so it is still walking at the last check.
        alien->SetMoveTarget(vect2f(165.0f, 100.0f));
        rig.Step();
        // Up to 6 units a second more, fading over the first 8 s.
        // (The fast normalisation is good to two parts in a thousand.)
        EXPECT_NEAR(alien->GetVel().Length(), c.charges ? 12.0f : 6.0f, 0.03f)
            << c.mutation << c.alert << c.hurt;
        if (c.charges)
        {
            // 437 steps and the one before make 438, or 7008 ms.
            rig.Step(7000 / 16);
            const float a = static_cast<float>(7008) / 8000.0f;
            // Here a is 0.876 and its tenth power 0.266, so the speed is 6 + 0.734 x 6 = 10.4: the
            // charge fades late and steeply.
            EXPECT_NEAR(alien->GetVel().Length(), 6.0f + (1.0f - std::pow(a, 10.0f)) * 6.0f, 0.03f);
            // 62 further steps complete 500, exactly 8000 ms, when nothing of the charge is left.
            rig.Step(1000 / 16);
            EXPECT_NEAR(alien->GetVel().Length(), 6.0f, 0.03f);
        }
    }
}

// An entity that does something to others in its own step of the serial
// pass.
class CMeddler : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    void Update(int dt) override
    {
        CTestEntity::Update(dt);
        // Left empty in the runs where the change comes before the step; calling an empty function
        // would throw.
        if (meddle)
            meddle();
    }
    std::function<void()> meddle;
};

TEST(BaseZombie, SteersByWhatAnEarlierEntityDidToItInTheSameStep)
{
    // The steering is worked out ahead on the parallel pass; an entity
    // earlier in the list may change the alien before its own step comes.
    // The alien must then steer as if the change had come before the step.
    struct Case
    {
        const char* change;
        std::function<void(CTestAlien&, CEntity& marine)> make;
        std::function<bool(const vect2f& velocity)> expected;
    } cases[] = {
        {"a move target behind it",
         [](CTestAlien& alien, CEntity&) { alien.SetMoveTarget(vect2f(50.0f, 100.0f)); },
         [](const vect2f& v) { return v.x < -5.9f; }},
        {"a hit that ends its charge",
         [](CTestAlien& alien, CEntity&) { alien.Damage(5, DT_NORMAL, 0, vect2f()); },
         [](const vect2f& v) { return std::fabs(v.Length() - 6.0f) < 0.03f; }},
        {"a target in reach",
         [](CTestAlien& alien, CEntity& marine) { alien.SetTarget(marine.GetHandleKey()); },
         [](const vect2f& v) { return v.Length() < 1e-6f; }},
    };
    for (const Case& c : cases)
    {
        // Indexed by duringTheStep: 1 holds the run with the change inside the step, 0 the one
        // with the change before it.
        vect2f velocity[2];
        for (bool duringTheStep : {true, false})
        {
            // A rig for each run reseeds the generator, so both runs draw the same numbers and
            // their velocities can be compared exactly.
            AlienRig rig;
            // Mutation and alert set the alien charging at about 12, so a hit that ends the charge
            // shows as a fall to 6.
            rig.mutations.active.insert(ZU_WALK_SPEED);
            AttackDirectorOf(rig.Entities()).StartCaptureAlert();
            // Added ahead of the alien, so its Update comes first, when the parallel pass has
            // already worked out the alien's steering; it stands too far off to push the alien.
            CMeddler* meddler = rig.Add(new CMeddler(&rig.Entities(), vect2f(20.0f, 20.0f)));
            CTestAlien* alien = rig.AddAlien(vect2f(100.0f, 100.0f));
            // 1.2 units is inside the reach of 1 + 0.5, so making this marine the target stops the
            // alien at once.
            CTestEntity* marine = rig.AddMarine(vect2f(101.2f, 100.0f));
            alien->SetMoveTarget(vect2f(150.0f, 100.0f));
            // Called from within rig.Step below, while the locals it refers to still live.
            if (duringTheStep)
                meddler->meddle = [&] { c.make(*alien, *marine); };
            else
                c.make(*alien, *marine);
            rig.Step();
            velocity[duringTheStep] = alien->GetVel();
            EXPECT_TRUE(c.expected(alien->GetVel()))
                << c.change << (duringTheStep ? " during" : " before") << " the step: " << alien->GetVel().x
                << ", " << alien->GetVel().y;
        }
        EXPECT_EQ(velocity[1].x, velocity[0].x) << c.change;
        EXPECT_EQ(velocity[1].y, velocity[0].y) << c.change;
    }
}

TEST(BaseZombie, DropsBonesUnderDeathBonesWhileTheMarinesJustTookAPoint)
{
    for (bool alert : {true, false})
    {
        AlienRig rig;
        rig.mutations.active.insert(kDeathBonesMutation);
        if (alert)
            AttackDirectorOf(rig.Entities()).StartCaptureAlert();
        // Rows of ten, 13 units apart from 35 to 152, keep the aliens clear of one another and
        // inside the floor.
        for (int i = 0; i < 100; ++i)
            rig.AddAlien(vect2f(35.0f + 13.0f * (i % 10), 35.0f + 13.0f * (i / 10)), 0.0f);
        rig.Step(100);
        std::vector<CEntity*> all;
        rig.Entities().GetSpatialGrid().QueryRect(0.0f, 200.0f, 0.0f, 200.0f, all);
        int bones = 0;
        for (CEntity* entity : all)
        {
            const CBulwark* bulwark = dynamic_cast<const CBulwark*>(entity);
            if (!bulwark)
                continue;
            ++bones;
            EXPECT_EQ(bulwark->GetMaxHitPoints(), CBulwark::kFullStrengthHitPoints / 10);
            // The shortest life is 45 s and the run lasts 1.6 s, so no bone has expired before the
            // count.
            EXPECT_GE(bulwark->GetLifeTimer().GetMaximum(), 45000);
            EXPECT_LE(bulwark->GetLifeTimer().GetMaximum(), 55000);
        }
        // One in a thousand steps for each: about ten in ten thousand.
        if (alert)
        {
            // Ten is just the mean, so the limits leave room for the draws to fall either way.
            EXPECT_GE(bones, 3);
            EXPECT_LE(bones, 25);
        }
        else
        {
            EXPECT_EQ(bones, 0);
        }
    }
}
} // namespace
