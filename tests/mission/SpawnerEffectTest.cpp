/*
 * Checks how a special attack counts down, warns, strikes, holds back and disappears, then how the
 * game's own spawner effects and the clone strike behave on the same rules. The fixture builds a
 * headless world on fake mutation, director and human-force services, and puts in it an alien
 * point as source, a marine as target and a recording effect. Tests change the fakes or post
 * notifications, then call Step, which moves the shared clock and simulates the world together.
 * Results are read back from the recorded attacks, the notices, the sounds heard and the attack
 * timer itself. The world owns the entities it is given, so a pointer to one is good only until
 * the step that removes it.
 */
#include "alien/Necronode.h"
#include "effects/PathLights.h"
#include "mission/BaseSpawnerEffect.h"
#include "mission/CapturePoint.h"
#include "mission/MarineSpawnerEffect.h"
#include "render/LightMap.h"
#include "human/Human.h"
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeAttackDirector.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/MutationManager.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

#include "world/core/EHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// Milliseconds per simulated step. Expected times rest on it: 10000 ms is exactly 625 steps, so an
// attack can be checked at precisely 10000.
constexpr int kStep = 16;

// A special attack that records what it was asked to send, and when.
class CTestSpawnerEffect : public CBaseSpawnerEffect
{
public:
    using CBaseSpawnerEffect::CBaseSpawnerEffect;

    // Ties the effect to the mutation the fixture puts in force, so a test switches the effect on
    // and off through mutations.active alone.
    int GetMutationType() const override { return ZU_HARDPOINT; }
    CEntity* SpawnAttacker(CEntity* source, CEntity* target, const CPath* path, CPathLights* lights) override
    {
        // Reads the clock through the pointer, which must be set before the first attack. A
        // missing path counts as 0 points, which no real route can be mistaken for.
        attacks.push_back({*clock, source, target, path ? path->GetPointCount() : 0, lights != nullptr});
        // No attacker is made, and the timer still starts a new period afterwards, as the first
        // test shows with 180000 right after the attack.
        return nullptr;
    }
    const char* GetWarningText() const override { return "Test Attack Imminent"; }

    // Source and target are kept only to be compared with the fixture's own pointers; the path and
    // the lights are reduced to a count and a flag, so nothing is held on to after the call.
    struct Attack
    {
        int at;
        CEntity* source;
        CEntity* target;
        int pathPoints;
        bool lit;
    };
    std::vector<Attack> attacks;
    // Points at the fixture's clock. It is null until a test or the fixture sets it, so an effect
    // made by hand needs it too, as in the removal test.
    const int* clock = nullptr;
};

// A running level whose alien point at level 2 (the source) faces a marine
// (the target) across open floor, with the mutation in force.
class SpawnerEffectTest : public ::testing::Test
{
protected:
    SpawnerEffectTest()
        : world(
              MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                AllOf({Attach<IMutationManager>(&mutations),
                                       Attach<IAttackDirector>(&director), Attach<IHumanForces>(&forces)}))),
          entities(EntitiesOf(*world))
    {
        SetGamePhaseOf(*world, GS_RUNNING);
        SetMaxHiveLevelOf(*world, 4);
        mutations.active.insert(ZU_HARDPOINT);
        // The audio engine is a singleton that outlives the fixture, and the observer captures
        // this, so the destructor has to take it off again.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });

        point = new CCapturePoint(&entities, vect2f(40.0f, 40.0f));
        point->SetOwnerLevel(2);
        entities.AddEntity(point, true);
        marine = new CTestEntity(&entities, vect2f(160.0f, 150.0f));
        marine->SetTeam(TEAM_BLUE);
        entities.AddEntity(marine, true);
        director.target.Set(marine);
        director.source.Set(point);

        effect = new CTestSpawnerEffect(&entities);
        effect->clock = &clock;
        entities.AddEntity(effect, false);
        // Brings the added entities in before any step, as one test reads the effect's grid flag
        // without stepping first.
        MergePendingEntitiesOf(*world);
    }
    ~SpawnerEffectTest() override
    {
        // Must come before the members go: sounds is declared after world and so is destroyed
        // first, and a sound played while the world is torn down would otherwise be written into a
        // dead vector.
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        SetGamePhaseOf(*world, GS_LOST);
    }

    void Step(int ms)
    {
        // Runs whole steps, so a time that is no multiple of 16 is rounded up: Step(5000) makes
        // 313 steps, 5008 ms. The clock moves before the simulation, so an attack in the first
        // step is recorded at 16, not 0.
        for (int t = 0; t < ms; t += kStep)
        {
            clock += kStep;
            SimulateWorld(*world, kStep);
        }
    }
    template <class T> std::vector<T*> Live() { return LiveEntitiesOf<T>(*world); }
    int Warnings() const
    {
        // Counts since the fixture was built and is never reset, so later checks in a test expect
        // the running total.
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "SpecialAttackWarning"));
    }
    void AnnounceStructure(CEntity* structure, const std::string& className)
    {
        // The class goes out as a string beside the entity's id, so a plain CTestEntity can pass
        // for a tower or a nest.
        entities.PostNotification(NT_ALIEN_STRUCTURE_SPAWNED, structure->GetId(), &structure->GetPos(),
                                  className);
    }

    // The fakes are declared before world because its construction takes their addresses; they are
    // then also destroyed after it. The entities reference must follow world for the same reason.
    CFakeMutationManager mutations;
    CFakeAttackDirector director;
    CFakeHumanForces forces;
    HeadlessWorld world;
    IEntityWorld& entities;
    std::vector<std::string> sounds;
    // The fixture never deletes these; they were handed to the world with AddEntity.
    CCapturePoint* point;
    CTestEntity* marine;
    CTestSpawnerEffect* effect;
    int clock = 0;
};
} // namespace

TEST_F(SpawnerEffectTest, WarnsAtOnceAttacksAfterTheWindowThenEveryPeriod)
{
    // The countdown begins at the warning window, not at the full period: the value is 10000 of
    // 180000. That is why the very first step already warns.
    effect->SetTimer(180000, 10000);
    Step(kStep);
    ASSERT_EQ(mutations.notices.size(), 1u);
    EXPECT_EQ(mutations.notices[0].text, "Test Attack Imminent");
    EXPECT_TRUE(mutations.notices[0].urgent);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(effect->CanSpawn());
    ASSERT_NE(effect->GetPathLights(), nullptr);
    EXPECT_TRUE(effect->GetPathLights()->IsEmitting());

    Step(10000 - kStep);
    ASSERT_EQ(effect->attacks.size(), 1u);
    EXPECT_EQ(effect->attacks[0].at, 10000);
    EXPECT_EQ(effect->attacks[0].source, point);
    EXPECT_EQ(effect->attacks[0].target, marine);
    EXPECT_GE(effect->attacks[0].pathPoints, 2);
    EXPECT_TRUE(effect->attacks[0].lit);
    // The attack restarts the full period and clears the warned flag, without which the next
    // window would open silently.
    EXPECT_EQ(effect->GetAttackTimer().GetValue(), 180000);
    EXPECT_FALSE(effect->GetIsWarned());

    // The next warning comes as the next window opens, 170 s on.
    Step(170000);
    // At clock 180000 the timer stands at exactly 10000 and has not warned yet; the following step
    // does. The second attack falls at 10000 + 180000 = 190000.
    EXPECT_EQ(Warnings(), 1);
    Step(kStep);
    EXPECT_EQ(Warnings(), 2);
    Step(10000);
    ASSERT_EQ(effect->attacks.size(), 2u);
    EXPECT_EQ(effect->attacks[1].at, 190000);
    EXPECT_EQ(mutations.notices.size(), 2u);
}

// A plain entity: no team of its own, in the grid like any other, and
// stepped by the world in the step it is killed in.
TEST_F(SpawnerEffectTest, KeepsNoTeamStaysInTheGridAndRunsItsLastStep)
{
    EXPECT_EQ(effect->GetTeam(), TEAM_NONE);
    EXPECT_TRUE(effect->HasFlag(EF_IN_GRID));
    effect->SetTimer(180000, 10000);
    effect->Kill();
    Step(kStep);
    EXPECT_EQ(Warnings(), 1) << "the warning of its last step";
}

TEST_F(SpawnerEffectTest, ACaptureOrTheBerserkSignalBringsADistantAttackClose)
{
    for (NotificationType signal : {NT_POINT_CAPTURED, NT_ALIEN_BESERK_SIGNAL})
    {
        // Each round starts afresh at 10000. The first 10000 ms bring the attack and a timer of
        // 180000, and 80000 more leave 100000, far enough away for the signal to matter.
        effect->SetTimer(180000, 10000);
        Step(10000);
        Step(80000);
        ASSERT_EQ(effect->GetAttackTimer().GetValue(), 100000);
        entities.PostNotification(signal, "", nullptr, "");
        // 15000 is 5000 above the window, so the attack comes closer but is still announced first.
        // A timer already below that, 13000 here, is not pushed back up.
        EXPECT_EQ(effect->GetAttackTimer().GetValue(), 15000);
        // One already close is left alone.
        Step(2000);
        entities.PostNotification(signal, "", nullptr, "");
        EXPECT_EQ(effect->GetAttackTimer().GetValue(), 13000);
    }
}

TEST_F(SpawnerEffectTest, StandingStructuresAtTheLimitHoldTheAttackWithoutWarning)
{
    effect->SetTimer(180000, 10000);
    // Here the string names the class whose announced structures are counted, and 2 is the number
    // standing that holds the attack.
    effect->SetWarningText("CTowerHardpoint_Towers", 2);
    std::vector<CTestEntity*> nests;
    for (int i = 0; i < 3; ++i)
    {
        nests.push_back(new CTestEntity(&entities, vect2f(20.0f + 10.0f * i, 150.0f)));
        entities.AddEntity(nests.back(), true);
    }
    MergePendingEntitiesOf(*world);
    AnnounceStructure(nests[0], "CTowerHardpoint_Towers");
    AnnounceStructure(nests[1], "CTowerHardpoint_Towers");
    // Another class is not counted.
    AnnounceStructure(nests[2], "CTowerHardpoint_Mimics");

    Step(30000);
    EXPECT_TRUE(effect->attacks.empty());
    EXPECT_EQ(Warnings(), 0);
    // The timer began at 10000, where it would warn at once, yet the hold keeps it between the
    // window and 15000. The test accepts that whole span, not one exact value.
    EXPECT_GE(effect->GetAttackTimer().GetValue(), 10000);
    EXPECT_LE(effect->GetAttackTimer().GetValue(), 15000);

    // One tower of the limit is gone, so the countdown runs again. Even from 15000, the 5008 ms of
    // Step(5000) leave 9992, inside the window, and the next 10000 ms bring the attack.
    nests[0]->Kill();
    Step(kStep);
    Step(5000);
    EXPECT_EQ(Warnings(), 1);
    Step(10000);
    EXPECT_EQ(effect->attacks.size(), 1u);
}

TEST_F(SpawnerEffectTest, BelowTheirRecordTheMarinesAreSparedUnlessTheLevelDisablesLockdown)
{
    // One point held against a record of two is what spares the marines; the hold is silent, like
    // the one for structures.
    mutations.pointsHeld = 1;
    mutations.maxPointsHeld = 2;
    effect->SetTimer(180000, 10000);
    Step(20000);
    EXPECT_TRUE(effect->attacks.empty());
    EXPECT_EQ(Warnings(), 0);

    // The rule is picked up while the level runs, with no new SetTimer. Step(15000) is 15008 ms,
    // enough for a held countdown to warn and strike.
    entities.GetLevelRules().SetString("DisableLockdown", "true");
    Step(15000);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(effect->attacks.size(), 1u);
}

TEST_F(SpawnerEffectTest, WithoutAPointToStartFromTheAttackWaitsAtZeroWarnedOnce)
{
    director.source.Clear();
    effect->SetTimer(180000, 10000);
    Step(20000);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(effect->attacks.empty());
    // Unlike the other holds, this one lets the countdown run out and stay at zero, so the attack
    // can start as soon as a source turns up.
    EXPECT_EQ(effect->GetAttackTimer().GetValue(), 0);
    EXPECT_EQ(effect->GetPathLights(), nullptr);
    EXPECT_EQ(director.lastMinimumLevel, CBaseSpawnerEffect::kMinimumSourceLevel);

    // A point at level 1 is no start either.
    point->SetOwnerLevel(1);
    director.source.Set(point);
    Step(1000);
    EXPECT_TRUE(effect->attacks.empty());

    point->SetOwnerLevel(2);
    // Two steps are enough because nothing is left to count down, and the warning given earlier
    // still stands, so no second one is heard.
    Step(2 * kStep);
    ASSERT_EQ(effect->attacks.size(), 1u);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(SpawnerEffectTest, AMutationLeavingForcePostponesTheAnnouncedAttackAndPutsOutItsLights)
{
    effect->SetTimer(180000, 10000);
    Step(5000);
    // Kept from before the change, since GetPathLights returns null once the attack is postponed
    // and the lights could not be checked through it.
    CPathLights* lights = effect->GetPathLights();
    ASSERT_NE(lights, nullptr);
    mutations.active.clear();
    Step(kStep);
    // From 4992 the timer goes back up to 15000, above the window, so the warning is given again
    // when the mutation returns: two in all for one attack.
    EXPECT_EQ(effect->GetAttackTimer().GetValue(), 15000);
    EXPECT_FALSE(lights->IsEmitting());
    EXPECT_EQ(effect->GetPathLights(), nullptr);
    // Out of force, the countdown stands still.
    Step(30000);
    EXPECT_EQ(effect->GetAttackTimer().GetValue(), 15000);
    EXPECT_TRUE(effect->attacks.empty());

    mutations.active.insert(ZU_HARDPOINT);
    Step(15000);
    EXPECT_EQ(effect->attacks.size(), 1u);
    EXPECT_EQ(Warnings(), 2);
}

TEST_F(SpawnerEffectTest, ALevelWhoseHivesStopBelowLevelTwoOrAnEndedGameRemovesTheEffect)
{
    SetMaxHiveLevelOf(*world, 1);
    effect->SetTimer(180000, 10000);
    // The world deletes the effect within the step: only a handle may ask
    // after it.
    EHandle<CTestSpawnerEffect> handle;
    handle.Set(effect);
    Step(kStep);
    // The order matters: the pointer behind the handle is asked only when the handle is still
    // valid.
    EXPECT_TRUE(!handle.GetIsValid() || handle.GetPtr()->GetIsDead());
    EXPECT_EQ(Warnings(), 0);

    // Hive levels are allowed again, so that only the ended game can be what removes the second
    // effect.
    SetMaxHiveLevelOf(*world, 4);
    auto* other = new CTestSpawnerEffect(&entities);
    other->clock = &clock;
    entities.AddEntity(other, false);
    SetGamePhaseOf(*world, GS_WON);
    // Updated directly and not by a world step, so the object still exists when its death is
    // checked.
    other->Update(kStep);
    EXPECT_TRUE(other->GetIsDead());
}

// --- the game's own special attacks ------------------------------------------------------------------

TEST_F(SpawnerEffectTest, EachSpecialAttackHasItsMutationTimerNoticeAndLimit)
{
    // One row for each class and variant. An empty tracked class goes with the largest int as
    // limit, so no number of structures holds those attacks back.
    struct Case
    {
        const char* className;
        int variant;
        int mutation;
        int period;
        int window;
        const char* warning;
        const char* tracked;
        int limit;
    } cases[] = {
        {"CHardpointSpawnerEffect", 0, ZU_HARDPOINT, 180000, 10000, "Bulwark Attack Imminent",
         "CTowerHardpoint_Towers", 2},
        {"CHardpointSpawnerEffect", 1, ZU_HARDPOINT_MIMIC, 180000, 10000, "Mimic Nest Imminent",
         "CTowerHardpoint_Mimics", 2},
        {"CHardpointSpawnerEffect", 2, ZU_HARDPOINT_GUARDS, 180000, 10000, "Guardian Nest Imminent",
         "CTowerHardpoint_Guards", 2},
        {"CNecronodeSpawnerEffect", 0, ZU_NECRONODE, 144000, 10000, "Protohive Attack Imminent", "CNecronode",
         3},
        {"CTowerSpawnerEffect", 0, ZU_SPAWNER_SPECIAL, 144000, 10000, "Tower Spawner Attack Imminent", "",
         std::numeric_limits<int>::max()},
        {"CMarineSpawnerEffect", 0, ZU_CLONES, 170000, 15000, "Clone Attack Imminent", "",
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + ":" + std::to_string(c.variant));
        EntitySpawn spawn;
        spawn.world = &entities;
        spawn.variant = c.variant;
        auto* made =
            dynamic_cast<CBaseSpawnerEffect*>(entities.GetEntityFactory().Create(c.className, spawn));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetMutationType(), c.mutation);
        EXPECT_EQ(made->GetAttackTimer().GetMaximum(), c.period);
        // A new effect starts at its window, so its first attack comes after one warning and not
        // after a whole period.
        EXPECT_EQ(made->GetAttackTimer().GetValue(), c.window);
        EXPECT_EQ(made->GetWarningTime(), c.window);
        EXPECT_STREQ(made->GetWarningText(), c.warning);
        EXPECT_EQ(made->GetTrackedClass(), c.tracked);
        EXPECT_EQ(made->GetStructureLimit(), c.limit);
        // It was never added to the world, so the test has to free it.
        delete made;
    }
}

TEST_F(SpawnerEffectTest, AProtohiveAttackSendsItsWalkerDownTheLitRouteAndHoldsWhileThreeNodesStand)
{
    mutations.active.insert(ZU_NECRONODE);
    EntitySpawn spawn;
    spawn.world = &entities;
    CEntity* made = entities.GetEntityFactory().Create("CNecronodeSpawnerEffect", spawn);
    ASSERT_NE(made, nullptr);
    entities.AddEntity(made, false);
    // The test's own effect stays out of it: out of force, it does nothing
    // in the step it is removed in.
    mutations.active.erase(ZU_HARDPOINT);
    effect->Kill();

    std::vector<CNecronode*> nodes;
    for (int i = 0; i < 3; ++i)
    {
        nodes.push_back(new CNecronode(&entities, vect2f(30.0f + 40.0f * i, 170.0f)));
        entities.AddEntity(nodes.back(), true);
        AnnounceStructure(nodes.back(), "CNecronode");
    }
    Step(20000);
    EXPECT_TRUE(Live<CNecronodeSpawner>().empty());
    EXPECT_EQ(Warnings(), 0);

    // Two nodes are left, under the limit of three. The 20000 ms that follow cover the held
    // countdown but not a second period of 144000, hence exactly one walker and one warning.
    nodes[1]->Kill();
    Step(20000);
    const std::vector<CNecronodeSpawner*> walkers = Live<CNecronodeSpawner>();
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_FALSE(walkers[0]->GetPath().IsEmpty());
    bool led = false;
    for (CPathLights* lights : Live<CPathLights>())
        led = led || lights->HasHolders();
    EXPECT_TRUE(led) << "the route's lights follow the walker";
}

// --- the clone strike
// ----------------------------------------------------------------------------------------

namespace
{
// The clone strike of the fixture's level, the test's own effect out of it;
// its mutation in force or not.
CMarineSpawnerEffect* AddCloneStrike(IEntityWorld& entities, CFakeMutationManager& mutations, bool inForce)
{
    if (inForce)
        mutations.active.insert(ZU_CLONES);
    auto* strike = new CMarineSpawnerEffect(&entities);
    entities.AddEntity(strike, false);
    return strike;
}

// A multiset, because the order in which the world lists the clones does not matter, but how often
// each weapon occurs does.
std::multiset<int> WeaponsOf(const std::vector<CHuman*>& clones)
{
    std::multiset<int> weapons;
    for (const CHuman* clone : clones)
        weapons.insert(clone->GetWeaponType());
    return weapons;
}
} // namespace

TEST_F(SpawnerEffectTest, AClonesSquadOfFiveStormsOutOfThePointWithTheRostersWeapons)
{
    effect->Kill();
    const int standard = CHuman(&entities, vect2f()).GetWeaponType();
    // Out of force it still keeps its roster: a saboteur, which no clone copies.
    forces.squadWeapons = {WT_SABOTEUR, 3, 4};
    CMarineSpawnerEffect* strike = AddCloneStrike(entities, mutations, false);
    MergePendingEntitiesOf(*world);
    Step(kStep);
    EXPECT_EQ(strike->GetRoster(), (std::vector<int>{WT_SABOTEUR, 3, 4}));

    mutations.active.insert(ZU_CLONES);
    std::vector<CHuman*> clones;
    // Stops in the very step the clones appear, so their place, state and destination are read
    // before they have moved off.
    for (int t = 0; t < 16000 && clones.empty(); t += kStep)
    {
        Step(kStep);
        clones = Live<CHuman>();
    }
    ASSERT_EQ(clones.size(), 5u);
    EXPECT_LE(clock, 16 + 15000 + kStep);
    // Five clones from a roster of three: the saboteur's slot falls back to the standard weapon, 3
    // and 4 are copied, and the two slots without an entry are standard too.
    EXPECT_EQ(WeaponsOf(clones), (std::multiset<int>{standard, 3, 4, standard, standard}));
    for (const CHuman* clone : clones)
    {
        EXPECT_TRUE(clone->GetIsInfested());
        EXPECT_FALSE(clone->GetIsPlayerControlled());
        // They burst out on the point's rim (they have had one step to move).
        EXPECT_NEAR((clone->GetPos() - point->GetPos()).Length(), point->GetRadius(), 1.0f);
        // Infested: the clones' kill statistic, wasting away, hunting on their
        // own, the infested limiter and their own glow.
        EXPECT_EQ(clone->GetKillCategory(), KC_CLONE);
        EXPECT_TRUE(clone->GetDegeneration());
        EXPECT_TRUE(clone->GetAutoHunt());
        // A roster gun is handed over after the infestation, with its class's
        // own limiter.
        if (clone->GetWeaponType() == standard)
        {
            EXPECT_FLOAT_EQ(clone->GetDamageLimiterRate(), 20000.0f);
        }
        const CLightMap& lights = entities.GetLightMap();
        int glows = 0;
        for (int i = 0; i < lights.GetLightCount(); ++i)
            if (lights.GetLight(i).entityId == clone->GetHandleKey() && lights.GetLight(i).radius == 15.0f)
                ++glows;
        EXPECT_EQ(glows, 1);
        // Each storms along the way to its own spot on a ring round the
        // target, as far out as it stood from the point's centre.
        EXPECT_EQ(clone->GetState(), CHuman::MS_ASSAULT);
        EXPECT_NEAR((clone->GetDestination() - marine->GetPos()).Length(), point->GetRadius(), 0.01f);
    }
    for (size_t i = 1; i < clones.size(); ++i)
        EXPECT_GT((clones[i]->GetDestination() - clones[0]->GetDestination()).Length(), 1.0f);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "CloneStrikeSpawned"), 1);
    // Spent, and taken afresh at once: the roster held still all through the
    // warning, and is overdue.
    EXPECT_EQ(strike->GetRoster(), forces.squadWeapons);
}

TEST_F(SpawnerEffectTest, TheClonesRosterTakesFiveOfALargerSquad)
{
    effect->Kill();
    forces.squadWeapons = {1, 2, 3, 4, 6, 7};
    CMarineSpawnerEffect* strike = AddCloneStrike(entities, mutations, false);
    MergePendingEntitiesOf(*world);
    Step(kStep);
    // A copy, so sorting it leaves the strike's roster alone. The sort is needed because unique
    // only finds equal neighbours.
    std::vector<int> roster = strike->GetRoster();
    ASSERT_EQ(roster.size(), 5u);
    std::sort(roster.begin(), roster.end());
    EXPECT_EQ(std::unique(roster.begin(), roster.end()), roster.end()) << "each slot's weapon once";
    for (int weapon : roster)
        EXPECT_NE(std::find(forces.squadWeapons.begin(), forces.squadWeapons.end(), weapon),
                  forces.squadWeapons.end());

    // A full roster gives way to a cheaper squad never, to a dearer one mostly.
    forces.squadWeapons = {1, 1, 1, 1, 1};
    Step(CMarineSpawnerEffect::kRosterMs);
    EXPECT_EQ(strike->GetRoster().size(), 5u);
    EXPECT_NE(strike->GetRoster(), forces.squadWeapons);
    forces.squadWeapons = {9, 9, 9, 9, 9};
    // Replacing the roster is a matter of chance, so ten intervals are allowed. Five equal weapons
    // make the expected roster the same whatever order the slots are taken in.
    Step(10 * CMarineSpawnerEffect::kRosterMs);
    EXPECT_EQ(strike->GetRoster(), forces.squadWeapons);
}
