/*
 * Checks how crates are hitched to a marine, a plain entity or a capture point, how they follow it
 * and what ends the tow. A test builds a fresh CrateRig, places entities by exact coordinates so
 * that distances can be worked out by hand, hitches through CanActivate or AttachTo, and then
 * advances either a single entity with Update or the entire world with the rig's Step. Results are
 * read back from the crate's tower and velocity and from the notices, texts, sounds and effects
 * the rig records. Crates can leave the world while it is stepped, so tests that expect this
 * follow them by handle and not by pointer.
 */
#include "human/BPCrate.h"
#include "human/PropCrate.h"
#include "human/TowTrail.h"

#include "engine/ConstantManager.h"
#include "human/CrateRig.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeCapturePoint.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
constexpr int kStep = CrateRig::kStep;

// The constant the build-point crate pays, set for one test.
struct BonusScope
{
    // The constant lives in a process-wide singleton, so it outlasts the rig and has to be put
    // back by this scope. Tests declare the scope before they make a crate, so the value is in
    // place whenever the crate looks it up.
    explicit BonusScope(int bonus)
    {
        CConstantManager::GetInstance().SetString("BPCrateBonus", std::to_string(bonus));
    }
    // Writes a fixed text, not the value found at construction. Two scopes must therefore not
    // overlap: the end of the inner one would wipe the bonus of the outer one.
    ~BonusScope() { CConstantManager::GetInstance().SetString("BPCrateBonus", ""); }
};

// Gives a tower that stays where the test puts it and has no marine behaviour of its own. The
// entity is handed to the rig's world, so tests keep the pointer but do not delete it.
CTestEntity* AddStand(CrateRig& rig, const vect2f& at, int team = TEAM_BLUE)
{
    auto* stand = new CTestEntity(&rig.Entities(), at, 1.0f);
    stand->SetTeam(static_cast<CEntity::TeamId>(team));
    return rig.Add(stand);
}
} // namespace

TEST(TowableCrate, AMarineTowsItToAHeldPointAndTheBuildPointsArrive)
{
    CrateRig rig;
    BonusScope bonus(25);
    // The point is 79 units from the crate at the start, well beyond its reach, so the crate can
    // arrive only by being towed.
    AddCapturePoint(rig.Entities(), vect2f(145.0f, 100.0f), 0);
    CHuman* marine = rig.AddMarine(vect2f(60.0f, 100.0f));
    CBPCrate* crate = rig.Add(new CBPCrate(&rig.Entities(), vect2f(66.0f, 100.0f)));
    // The id and the handle are taken while the crate lives. After delivery the crate is gone and
    // its pointer must not be used, but the log can still be searched by id.
    const std::string id = crate->GetId();
    const EHandle<> handle(crate);
    const int before = rig.Counters().GetBuildPoints();

    // The marine's activation step, as it runs once the marine stands by the crate.
    EXPECT_FALSE(crate->CanActivate(marine)) << "hitching ends the activation";
    ASSERT_EQ(crate->GetTower(), marine);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_TOWED, id), 1);

    // The marine stops 5 units short of the point at x = 145. A crate following 5 units behind
    // then rests near x = 135, about 10 units from the point, which is near enough to be claimed.
    marine->GetCommandable()->IssueCommandAt(ICommandable::CT_MOVE, vect2f(140.0f, 100.0f), nullptr, false);
    ASSERT_TRUE(rig.StepUntil([&] { return !handle.GetIsValid(); }, 30000)) << "delivered and gone";
    EXPECT_EQ(rig.Counters().GetBuildPoints(), before + 25);
    EXPECT_TRUE(rig.HasText("+25 BP"));
    EXPECT_EQ(rig.CountSounds("BonusBPGain"), 1);
    ASSERT_EQ(rig.log.Count(NT_POWERUP_CAPTURED, id), 1);
    // Reading the last entry needs a log that is not empty, which the ASSERT on the count above
    // makes sure of. It also requires the capture notice to be the final one posted.
    EXPECT_EQ(rig.log.entries.back().text2, "CBPCrate");
}

TEST(TowableCrate, APointClaimsACrateWithinReachWithoutAMarineAndTheClaimHolds)
{
    CrateRig rig;
    BonusScope bonus(10);
    CFakeCapturePoint* point = AddCapturePoint(rig.Entities(), vect2f(100.0f, 100.0f), 0);
    CBPCrate* far = rig.Add(new CBPCrate(&rig.Entities(), vect2f(100.0f, 130.0f)));
    CBPCrate* near = rig.Add(new CBPCrate(&rig.Entities(), vect2f(100.0f, 114.0f)));
    // The marine stands 4 units from the near crate, so the refusals checked below come from the
    // claim and not from distance.
    CHuman* marine = rig.AddMarine(vect2f(104.0f, 114.0f));
    rig.Step();
    EXPECT_FALSE(far->GetIsDelivered()) << "30 units away";
    ASSERT_TRUE(near->GetIsDelivered());
    EXPECT_EQ(near->GetTower(), point);

    // A claimed crate cannot be taken back, shows no label and lets no
    // marine detach it.
    EXPECT_EQ(near->GetActivationText("Right-Click to "), "");
    EXPECT_FALSE(near->GetIsActivationAvailable(marine));
    // Neither call reports a refusal that is checked here. It shows in the tower staying the point
    // and in the missing tow notice.
    near->CanActivate(marine);
    near->Detach();
    EXPECT_EQ(near->GetTower(), point);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_TOWED, near->GetId()), 0);

    // Read after the claim and before the arrival. If the claim itself paid, the total at the end
    // would fall short of this value plus 10.
    const int before = rig.Counters().GetBuildPoints();
    const EHandle<> handle(near);
    ASSERT_TRUE(rig.StepUntil([&] { return !handle.GetIsValid(); }, 5000));
    EXPECT_EQ(rig.Counters().GetBuildPoints(), before + 10);
}

TEST(TowableCrate, FollowsFiveUnitsBehindAndLetsGoAtFifteen)
{
    // Speed grows by 10 per unit beyond the 5-unit gap up to 15.
    struct Case
    {
        // Gap between the centres along x. At 5.5 the crate is 0.5 past its gap and moves at 5; at
        // 14.9 the rule would give 99 and the cap holds it at 15. The limit of 15 is inclusive: at
        // exactly that distance the tow breaks in the same update and the speed is zero.
        float distance;
        float speed;
        bool stillTowed;
    } cases[] = {{4.0f, 0.0f, true},   {5.5f, 5.0f, true},   {6.0f, 10.0f, true},
                 {14.9f, 15.0f, true}, {15.0f, 0.0f, false}, {40.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CBPCrate* crate = rig.Add(new CBPCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
        CTestEntity* tower = AddStand(rig, vect2f(100.0f + c.distance, 100.0f));
        crate->CanActivate(tower);
        // Updates the crate alone, so the tower is still at the distance the case sets when the
        // speed is worked out.
        crate->Update(kStep);
        EXPECT_NEAR(crate->GetVel().x, c.speed, 0.1f) << c.distance;
        EXPECT_NEAR(crate->GetVel().y, 0.0f, 1e-4f) << c.distance;
        EXPECT_EQ(crate->GetTower() != nullptr, c.stillTowed) << c.distance;
    }
}

TEST(TowableCrate, HitchingASecondCrateReleasesTheFirst)
{
    CrateRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
    CBPCrate* first = rig.Add(new CBPCrate(&rig.Entities(), vect2f(104.0f, 100.0f)));
    CPropCrate* second = rig.Add(new CPropCrate(&rig.Entities(), vect2f(96.0f, 100.0f)));
    CBPCrate* third = rig.Add(new CBPCrate(&rig.Entities(), vect2f(100.0f, 104.0f)));

    first->CanActivate(marine);
    ASSERT_EQ(first->GetTower(), marine);
    // Drops the notice of the first hitching. A count of 0 for the first crate at the end then
    // proves that being released posts no tow notice.
    rig.log.entries.clear();
    // A new prop crate offers no activation until this is set. Putting one between two build-point
    // crates shows that the release works across both classes, in either direction.
    second->SetActivation(true);
    second->CanActivate(marine);
    EXPECT_EQ(first->GetTower(), nullptr);
    EXPECT_EQ(second->GetTower(), marine);
    third->CanActivate(marine);
    EXPECT_EQ(second->GetTower(), nullptr);
    EXPECT_EQ(third->GetTower(), marine);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_TOWED, first->GetId()), 0);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_TOWED, second->GetId()), 1);
    EXPECT_EQ(rig.log.Count(NT_POWERUP_TOWED, third->GetId()), 1);
}

// Hitching lets go of what the marine tows among the entities the world
// steps; a crate made in this very step joins them only at the step's merge.
TEST(TowableCrate, HitchingReleasesWhatTheMarineTowsAmongTheWorldsEntities)
{
    CrateRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
    CBPCrate* other = rig.Add(new CBPCrate(&rig.Entities(), vect2f(96.0f, 100.0f)));
    auto* fresh = new CBPCrate(&rig.Entities(), vect2f(104.0f, 100.0f));
    // Goes straight to the world instead of through the rig, and no step follows, so this crate is
    // still waiting to be merged when it is hitched.
    rig.Entities().AddEntity(fresh, true);
    fresh->CanActivate(marine);
    ASSERT_EQ(fresh->GetTower(), marine);
    // The search for what the marine already tows runs over the merged entities and misses the
    // waiting crate. For the moment the marine tows both.
    other->CanActivate(marine);
    EXPECT_EQ(other->GetTower(), marine);
    EXPECT_EQ(fresh->GetTower(), marine) << "it was not yet among them";
}

TEST(TowableCrate, ItsOwnTowerUnhitchesItWithANoticeOnlyOnThePlayersSide)
{
    struct Case
    {
        int team;
        bool notice;
    } cases[] = {{TEAM_BLUE, true}, {TEAM_RED, false}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
        CBPCrate* crate = rig.Add(new CBPCrate(&rig.Entities(), vect2f(104.0f, 100.0f)));
        crate->SetTeam(static_cast<CEntity::TeamId>(c.team));
        crate->CanActivate(marine);
        // The caller supplies the first words and the crate the rest, which depends on its tow:
        // "Detach Crate" while towed and "Tow Crate" once free. The same CanActivate call by the
        // tower switches between the two states.
        EXPECT_EQ(crate->GetActivationText("Right-Click to "), "Right-Click to Detach Crate");
        crate->CanActivate(marine);
        EXPECT_EQ(crate->GetTower(), nullptr);
        EXPECT_EQ(crate->GetActivationText("Assign Soldier to "), "Assign Soldier to Tow Crate");
        EXPECT_EQ(rig.HasText("DETACHED"), c.notice) << c.team;
    }
}

TEST(TowableCrate, TheTowingMarineIsSlowedUpToThreeTenthsOverTwoSeconds)
{
    CrateRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
    CBPCrate* crate = rig.Add(new CBPCrate(&rig.Entities(), vect2f(92.0f, 100.0f)));
    crate->CanActivate(marine);
    float most = 0.0f;
    float afterHalfASecond = 0.0f;
    // Runs for 4000 ms, twice the time of the ramp, so the peak is reached and held. Eight units
    // lies between the 5-unit gap and the 15-unit break, so the pull neither stops nor lets go.
    for (int t = 0; t < 4000; t += kStep)
    {
        // Held 8 units behind so that it keeps pulling.
        crate->SetPos(vect2f(92.0f, 100.0f));
        crate->Update(kStep);
        marine->Update(kStep);
        most = std::max(most, marine->GetSlow().GetSlowFraction());
        // The step has to divide 496 for this sample to be taken, as 16 does (31 × 16).
        if (t == 496)
            afterHalfASecond = marine->GetSlow().GetSlowFraction();
    }
    // Together with the next check this brackets the peak: for a drag of 0.3 it must lie above
    // 0.28 and at most 0.3001.
    EXPECT_LE(most, CTowableCrate::kDrag + 1e-4f);
    EXPECT_GT(most, CTowableCrate::kDrag - 0.02f);
    // An even ramp to 0.3 over 2000 ms would stand near 0.075 here, while a slow applied in full
    // at once would already be at 0.3.
    EXPECT_LT(afterHalfASecond, 0.1f) << "the slow ramps up";
}

TEST(TowableCrate, AnIdleCratePulsesEveryTwoSecondsAndATowedOneDoesNot)
{
    CrateRig rig;
    CBPCrate* idle = rig.Add(new CBPCrate(&rig.Entities(), vect2f(50.0f, 50.0f)));
    // The extra step makes up for the integer division, so the 2000 ms are fully passed. Two
    // flashes are a single pulse, not two.
    rig.Step(2000 / kStep + 1);
    ASSERT_EQ(rig.effects.flashes[FK_CAPTURE_WAVE].size(), 2u) << "two rings at once";
    EXPECT_EQ(rig.effects.flashes[FK_CAPTURE_WAVE][0].durationMs, 400);
    EXPECT_EQ(rig.effects.flashes[FK_CAPTURE_WAVE][1].durationMs, 500);
    EXPECT_EQ(rig.effects.flashes[FK_CAPTURE_WAVE][0].position, idle->GetPos());

    rig.effects.flashes[FK_CAPTURE_WAVE].clear();
    // The stand is 3 units away, inside the gap, so the crate is towed without moving. The 4000 ms
    // that follow would hold two pulses if it still counted as idle.
    idle->CanActivate(AddStand(rig, vect2f(53.0f, 50.0f)));
    rig.Step(4000 / kStep);
    EXPECT_TRUE(rig.effects.flashes[FK_CAPTURE_WAVE].empty());
}

TEST(TowTrail, BehindAWallTheCrateWalksTheTowersPathAndKeepsAtMostSixtyOnePoints)
{
    CrateRig rig;
    // The wall fills x from 104 to 106 and y from 90 to 110, so it cuts the straight line from the
    // object at x = 100 to the tower at x = 110.
    rig.SetWalls({CrateRig::Wall(104.0f, 90.0f, 106.0f, 110.0f)});
    CTestEntity* object = AddStand(rig, vect2f(100.0f, 100.0f));
    object->SetRadius(0.4f);
    CTowTrail trail;
    vect2f dir;

    // The tower stood where the object is now, then went behind the wall:
    // every trail point is reached, and the last one still gives the way.
    float dist = CTowTrail::Measure(*object, vect2f(100.05f, 100.0f), dir);
    // Measure fills in the distance and direction that Follow is given, so the two are called in
    // pairs with the same tower position. This first pair leaves a trail point 0.05 units from the
    // object, close enough to count as reached.
    trail.Follow(*object, vect2f(100.05f, 100.0f), dist, 0.0f, 15.0f, dir);
    dist = CTowTrail::Measure(*object, vect2f(110.0f, 100.0f), dir);
    trail.Follow(*object, vect2f(110.0f, 100.0f), dist, 5.0f, 15.0f, dir);
    EXPECT_FALSE(object->GetVel().GetIsNan());
    EXPECT_NEAR(object->GetVel().x, 15.0f, 0.05f);

    // A path that goes on behind the wall: the object heads for the oldest
    // point it has not reached, and the trail stays within its bound.
    for (int i = 0; i < 100; ++i)
    {
        // The tower climbs 0.2 units a pass, from y = 100 to y = 119.8. The object only gets a
        // velocity and is not stepped, so it stays at its start and reaches none of these points.
        const vect2f at(110.0f, 100.0f + 0.2f * static_cast<float>(i));
        dist = CTowTrail::Measure(*object, at, dir);
        trail.Follow(*object, at, dist, 5.0f, 15.0f, dir);
        trail.Trim();
        EXPECT_LE(trail.GetSize(), CTowTrail::kMaxPoints + 1);
    }
    EXPECT_EQ(trail.GetSize(), CTowTrail::kMaxPoints);
    // The oldest point kept before the last step is 39 points into the path.
    const vect2f toward = object->GetVel() / object->GetVel().Length();
    // Before the last pass the trail held the points for i = 39 to 98, sixty in all. The oldest is
    // therefore at y = 100 + 39 × 0.2 = 107.8.
    const vect2f expected = (vect2f(110.0f, 107.8f) - object->GetPos());
    EXPECT_NEAR(toward.x, expected.x / expected.Length(), 1e-3f);
    EXPECT_NEAR(toward.y, expected.y / expected.Length(), 1e-3f);
}

TEST(PropCrate, BreaksOnlyWhenItsLostTowerIsNeitherReplacedNorLetGo)
{
    // Each case: whether marines may take the crate, whether the script lets
    // go of it after its tower died, and whether it breaks 600 ms later.
    struct Case
    {
        bool activation;
        bool letGo;
        bool breaks;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CPropCrate* crate = rig.Add(new CPropCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
        EXPECT_EQ(crate->GetActivatable(), nullptr) << "a fresh prop crate cannot be activated";
        crate->SetActivation(c.activation);
        CTestEntity* tower = AddStand(rig, vect2f(104.0f, 100.0f));
        crate->AttachTo(tower);
        rig.Step(2);
        tower->Kill();
        rig.Step(2);
        if (c.letGo)
            crate->DetachActivator();
        const EHandle<> handle(crate);
        // With 16 ms steps, for example, this makes 35 steps. With the two after the kill that is
        // 592 ms, just short of 600; the 6 steps that follow bring it to 688.
        rig.Step(560 / kStep);
        EXPECT_TRUE(handle.GetIsValid()) << "not before 600 ms";
        rig.Step(100 / kStep);
        EXPECT_EQ(!handle.GetIsValid(), c.breaks) << c.activation << c.letGo;
        // Also shows that a crate which survives the wait sets off no explosion.
        EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), c.breaks ? 1u : 0u);
        if (c.breaks)
        {
            EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].damage, 10000);
            EXPECT_EQ(rig.CountSounds("BuildingDeath"), 1);
            // Its wreck burns.
            ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
            EXPECT_TRUE(rig.effects.spills[SK_DEBRIS][0].burning);
        }
    }
}

TEST(PropCrate, AttachedToNothingItIsDetached)
{
    CrateRig rig;
    CPropCrate* crate = rig.Add(new CPropCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* tower = AddStand(rig, vect2f(104.0f, 100.0f));
    crate->AttachTo(tower);
    ASSERT_EQ(crate->GetAttachedActivator(), tower);
    crate->AttachTo(nullptr);
    EXPECT_EQ(crate->GetAttachedActivator(), nullptr);
}

TEST(PropCrate, FollowsThreeUnitsBehindAtAnyDistanceAndDragsOnlyAsTheScriptSays)
{
    struct Case
    {
        // Speed is 10 per unit beyond a 3-unit gap, capped at 30. At 4 units that is 10; at 8
        // units it would be 50 and is held at 30, as it is at 60.
        float distance;
        float speed;
    } cases[] = {{2.5f, 0.0f}, {4.0f, 10.0f}, {8.0f, 30.0f}, {60.0f, 30.0f}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CPropCrate* crate = rig.Add(new CPropCrate(&rig.Entities(), vect2f(100.0f, 100.0f)));
        CTestEntity* tower = AddStand(rig, vect2f(100.0f, 100.0f + c.distance));
        crate->AttachTo(tower);
        crate->Update(kStep);
        EXPECT_NEAR(crate->GetVel().y, c.speed, 0.1f) << c.distance;
        EXPECT_EQ(crate->GetAttachedActivator(), tower) << "no distance breaks the tow";
    }

    struct DragCase
    {
        float drag;
        float most;
    } drags[] = {{0.0f, 0.0f}, {0.5f, 0.5f}};
    for (const DragCase& d : drags)
    {
        CrateRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100.0f, 100.0f));
        CPropCrate* crate = rig.Add(new CPropCrate(&rig.Entities(), vect2f(92.0f, 100.0f)));
        crate->SetCrateDrag(d.drag);
        crate->AttachTo(marine);
        float most = 0.0f;
        for (int t = 0; t < 3000; t += kStep)
        {
            // Puts the crate back 8 units behind, 5 past its gap, so that it pulls through the
            // entire run.
            crate->SetPos(vect2f(92.0f, 100.0f));
            crate->Update(kStep);
            marine->Update(kStep);
            most = std::max(most, marine->GetSlow().GetSlowFraction());
        }
        EXPECT_NEAR(most, d.most, 0.02f) << d.drag;
    }
}
