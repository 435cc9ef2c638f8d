/*
 * Steps capture points by hand through contests, takeovers, hive growth, bunkers and spawn orders,
 * and compares owner level, timers and posted notices after each run. The fixture builds a running
 * world with fake managers and a notification recorder; its helpers place a point, then visitors,
 * then drive the point's own Update in 16 ms steps until the point changes hands or the time is
 * up. Because the world itself mostly stands still, killed entities stay in the grid until a test
 * rebuilds it or steps the world. Table-driven tests share one world across their cases, so level
 * rules, parameters and active mutations are rewritten or put back for each case. The last test
 * works outside the fixture and steps a whole world through a debug key.
 */
#include "mission/CapturePoint.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"
#include "world/contracts/HumanBuilding.h"
#include "support/LogCapture.h"
#include "support/MissionEndOf.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "engine/ConstantManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MutationManager.h"
#include "world/core/RoleIndex.h"
#include "support/fakes/FakeGameStateHost.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/WorldReplay.h"
#include "world/WorldTestSupport.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{
// Milliseconds per update. A span that is no multiple of it is rounded down: 5000 ms gives 312
// updates, which is 4992 ms. Several time limits below depend on this.
constexpr int kStep = 16;

// A running level with the mission's end, fakes for the mutations, the
// upgrades and the effects, and a recorder on the bus. Points and visitors
// go straight into the grid; the tests step the point itself.
class CapturePointTest : public ::testing::Test
{
protected:
    // The initialiser list hands the world the addresses of the three fakes, then takes the entity
    // interface from the finished world, so it relies on the order in which the members are
    // declared.
    CapturePointTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMutationManager>(&mutations), Attach<IMarineUpgradeManager>(&upgrades),
                     Attach<IEffectSpawner>(&effects)}))),
          entities(EntitiesOf(*world))
    {
        SetGamePhaseOf(*world, GS_RUNNING);
        bus.Listen(entities);
    }
    ~CapturePointTest() override
    {
        // This body runs before any member is destroyed, so the world leaves its running phase
        // while the fakes and the recorder still exist.
        SetGamePhaseOf(*world, GS_LOST);
        // Names already held by the game's classes are not in this list, so their makers stay
        // registered for later tests.
        for (const std::string& name : registered)
            entities.GetEntityFactory().Unregister(name);
    }

    // A point held by the marines (level 0) or the aliens (1 to 4), added
    // to the world, with the cooldown of its last change run out.
    CCapturePoint* AddPoint(int ownerLevel, const vect2f& at = vect2f(100.0f, 100.0f))
    {
        // Visitors have to be added after this call: one already in reach would contest the point
        // during the 10000 ms run below and could end it early. The notices are cleared last, so a
        // test sees just what happens from here on.
        auto* point = new CCapturePoint(&entities, at);
        point->SetOwnerLevel(ownerLevel);
        entities.AddEntity(point, true);
        Step(point, 10000);
        bus.notices.clear();
        return point;
    }
    // A notable visitor of the team, offset from the point.
    CTestEntity* AddVisitor(CEntity::TeamId team, const vect2f& at, bool building = false)
    {
        // The position is absolute; callers add their offset to the point's position themselves.
        // The visitor starts out notable, and a test that wants otherwise changes that before the
        // first update.
        auto* visitor = new CTestEntity(&entities, at, 1.0f);
        visitor->SetTeam(team);
        visitor->SetNotable(true);
        visitor->SetBuildingForTest(building);
        entities.AddEntity(visitor, true);
        return visitor;
    }
    // Steps the point by ms in 16 ms updates; the ms it took to change hands
    // (owner level crossing between 0 and the rest), or -1.
    int Step(CCapturePoint* point, int ms)
    {
        // Sampled once, before the first update. A point is locked while the marines hold it, so a
        // fall from level 2 to 1 does not end the run, while 1 to 0 or 0 to 2 does. The remaining
        // time is then left unstepped, and the caller sees the state right after the update that
        // changed hands.
        const bool locked = point->IsLocked();
        for (int t = kStep; t <= ms; t += kStep)
        {
            point->Update(kStep);
            if (point->IsLocked() != locked)
                return t;
        }
        // A run without a change gives -1, which fails both the lower bounds and the checks for a
        // result above zero.
        return -1;
    }
    // The grid emptied: what a case killed stands where it was until the
    // world's step removes it, so the next case starts on an empty grid
    // (the tests step the points alone, never the world).
    void RemoveKilled() { RebuildSpatialGridOf(*world); }
    // Registers a maker of plain entities under the class name for the test,
    // unless the game's class holds the name already: that maker must
    // outlive the test, for the tests that follow it in this process.
    void RegisterStandIn(const std::string& name, bool notable)
    {
        // The flag is captured by value because the maker is called long after this function has
        // returned. Register reports whether the name was free, and that answer decides who cleans
        // up.
        const bool ours = entities.GetEntityFactory().Register(name,
                                                               [notable](const EntitySpawn& spawn) -> CEntity*
                                                               {
                                                                   auto* made = new CTestEntity(
                                                                       spawn.world, spawn.position, 2.0f);
                                                                   made->SetTeam(TEAM_RED);
                                                                   made->SetNotable(notable);
                                                                   return made;
                                                               });
        // Remembered so that the destructor takes away just the makers this test added.
        if (ours)
            registered.push_back(name);
    }
    std::vector<NotificationType> Posted() const { return bus.Types(); }

    // Declared before the world, which is given their addresses. Members are destroyed in reverse
    // order, so the fakes outlast the world that points at them; moving them below it would break
    // that.
    CFakeMutationManager mutations;
    CFakeMarineUpgradeManager upgrades;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    // Bound to the world above, so it has to be declared after it.
    IEntityWorld& entities;
    CRecordingNotifications bus;
    std::vector<std::string> registered;
};
} // namespace

// An alien point holds for 2000 ms and a marine point for 20000 ms at rate 1. The limits allow for
// whole updates: at rate 2 the alien hold lasts 1000 ms, which is 62.5 updates, so the change
// comes with the 63rd, at 1008 ms.
TEST_F(CapturePointTest, TheContestTakesTheHoldTimeDividedByTheRate)
{
    struct Case
    {
        const char* name;
        int ownerLevel;
        float rateK;
        bool fresh; // right after a change of hands
        int minMs;
        int maxMs;
    };
    const Case cases[] = {
        {"marines take an alien point", 1, 1.0f, false, 2000, 2016},
        {"aliens take a marine point", 0, 1.0f, false, 20000, 20016},
        {"twice the rate, alien point", 1, 2.0f, false, 1000, 1008},
        {"twice the rate, marine point", 0, 2.0f, false, 10000, 10016},
        {"alien point just changed hands", 1, 1.0f, true, 300, 400},
        // The cooldown fades while the long hold runs down, so this one
        // stretches to about a second.
        {"marine point just changed hands", 0, 1.0f, true, 900, 1100},
    };
    for (const Case& c : cases)
    {
        // Written for each case, since the level's parameters outlive the point and the rate of
        // the case before would still apply.
        entities.GetLevelParams().SetString("CaptureRateK", std::to_string(c.rateK));
        CCapturePoint* point = AddPoint(c.ownerLevel);
        // AddPoint has let the cooldown run out, so a case that wants a fresh change of hands has
        // to make one here.
        if (c.fresh)
        {
            // A change of hands and back restarts the cooldown.
            point->SetOwnerLevel(c.ownerLevel == 0 ? 1 : 0);
            point->SetOwnerLevel(c.ownerLevel);
        }
        CTestEntity* attacker =
            AddVisitor(c.ownerLevel == 0 ? TEAM_RED : TEAM_BLUE, point->GetPos() + vect2f(5.0f, 0.0f));
        // Longer than the slowest case, 20016 ms. A point that is not taken returns -1 and fails
        // the lower bound.
        const int took = Step(point, 30000);
        EXPECT_GE(took, c.minMs) << c.name;
        EXPECT_LE(took, c.maxMs) << c.name;
        attacker->Kill();
        point->Kill();
        RemoveKilled();
    }
}

// Attacking and defending follow different rules for buildings. A marine building alone does not
// start a capture, yet an alien tower beside a marine is enough to stop one, and a marine turret
// protects a marine point in the same way.
TEST_F(CapturePointTest, OnlyTheOtherSidesMobilesAttackAndTheHoldersDefend)
{
    struct Visitor
    {
        CEntity::TeamId team;
        bool building;
        float distance;
        bool invisible;
        bool notable;
    };
    struct Case
    {
        const char* name;
        int ownerLevel;
        std::vector<Visitor> visitors;
        bool captured;
    };
    // The reach ends between 6.9 and 7.1 from the point's centre. Being invisible or not notable
    // is enough to keep a marine well inside that reach from counting.
    const Case cases[] = {
        {"a marine on an alien point", 1, {{TEAM_BLUE, false, 6.9f, false, true}}, true},
        {"a marine just out of reach", 1, {{TEAM_BLUE, false, 7.1f, false, true}}, false},
        {"an invisible marine", 1, {{TEAM_BLUE, false, 3.0f, true, true}}, false},
        {"a marine nobody notices", 1, {{TEAM_BLUE, false, 3.0f, false, false}}, false},
        {"a marine building on an alien point", 1, {{TEAM_BLUE, true, 3.0f, false, true}}, false},
        {"a marine and an alien",
         1,
         {{TEAM_BLUE, false, 3.0f, false, true}, {TEAM_RED, false, 3.0f, false, true}},
         false},
        {"a marine and an alien tower",
         1,
         {{TEAM_BLUE, false, 3.0f, false, true}, {TEAM_RED, true, 3.0f, false, true}},
         false},
        {"an alien on a marine point", 0, {{TEAM_RED, false, 3.0f, false, true}}, true},
        {"an alien tower on a marine point", 0, {{TEAM_RED, true, 3.0f, false, true}}, false},
        {"an alien and a marine turret",
         0,
         {{TEAM_RED, false, 3.0f, false, true}, {TEAM_BLUE, true, 3.0f, false, true}},
         false},
    };
    for (const Case& c : cases)
    {
        CCapturePoint* point = AddPoint(c.ownerLevel);
        std::vector<CEntity*> visitors;
        for (const Visitor& v : c.visitors)
        {
            CTestEntity* visitor = AddVisitor(v.team, point->GetPos() + vect2f(v.distance, 0.0f), v.building);
            visitor->SetIsInvisible(v.invisible);
            visitor->SetNotable(v.notable);
            visitors.push_back(visitor);
        }
        // Five updates are 80 ms, far below either hold time, so a point under attack is still
        // being captured when it is checked and has not yet changed hands.
        Step(point, 5 * kStep);
        EXPECT_EQ(point->GetIsBeingCaptured(), c.captured) << c.name;
        // The timer has to agree with the flag: it was full after AddPoint, so it may be below its
        // maximum just in the cases where a capture is running.
        EXPECT_EQ(point->GetCaptureTimer().GetValue() < point->GetCaptureTimer().GetMaximum(), c.captured)
            << c.name;
        for (CEntity* visitor : visitors)
            visitor->Kill();
        point->Kill();
        RemoveKilled();
    }
}

// Three states of the timer are told apart: running down with one side's attacker alone, frozen
// while both sides stand there, and filling up once the point is empty.
TEST_F(CapturePointTest, ATimerHoldsWhileContestedAndRefillsWhenTheAttackersLeave)
{
    CCapturePoint* point = AddPoint(1);
    CTestEntity* marine = AddVisitor(TEAM_BLUE, point->GetPos() + vect2f(3.0f, 0.0f));
    Step(point, 20 * kStep);
    const int left = point->GetCaptureTimer().GetValue();
    ASSERT_LT(left, point->GetCaptureTimer().GetMaximum());

    CTestEntity* alien = AddVisitor(TEAM_RED, point->GetPos() + vect2f(-3.0f, 0.0f));
    Step(point, 20 * kStep);
    // The exact value is compared because a contested point neither loses nor regains hold time.
    EXPECT_EQ(point->GetCaptureTimer().GetValue(), left);
    EXPECT_FALSE(point->GetIsBeingCaptured());

    // Killed, both stand on the point until the world's step removes them.
    marine->Kill();
    alien->Kill();
    Step(point, kStep);
    // Death alone does not free the point: the two bodies still in the grid keep the timer frozen,
    // so it must not begin to refill in this update.
    EXPECT_EQ(point->GetCaptureTimer().GetValue(), left);
    // Gone: the hold comes back at real time.
    SimulateWorld(*world, kStep);
    // Read afresh, since the world's step that removed the bodies may have moved the timer as
    // well.
    const int refilling = point->GetCaptureTimer().GetValue();
    Step(point, 3 * kStep);
    // Three updates give back 48 ms. The 20 updates of capture before took more than that, so the
    // timer cannot reach its maximum here and hide a wrong rate.
    EXPECT_EQ(point->GetCaptureTimer().GetValue(), refilling + 3 * kStep);
}

// Each rule guards one side's points: NoAdvance keeps an alien point from the marines, NoPushback
// keeps a marine point from the aliens, and neither affects the other kind. A point that is not
// capturable is closed to both sides without any rule.
TEST_F(CapturePointTest, RulesAndCapturabilityLockThePoint)
{
    struct Case
    {
        const char* name;
        int ownerLevel;
        const char* rule;
        bool capturable;
        bool canChange;
    };
    const Case cases[] = {
        {"alien point, no rule", 1, nullptr, true, true},
        {"alien point under NoAdvance", 1, "NoAdvance", true, false},
        {"alien point under NoPushback", 1, "NoPushback", true, true},
        {"marine point, no rule", 0, nullptr, true, true},
        {"marine point under NoPushback", 0, "NoPushback", true, false},
        {"marine point under NoAdvance", 0, "NoAdvance", true, true},
        {"alien point not capturable", 1, nullptr, false, false},
        {"marine point not capturable", 0, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        // The rule is set in the shared world and therefore switched back to false at the end of
        // the case; otherwise it would lock points in the cases that follow.
        if (c.rule)
            entities.GetLevelRules().SetString(c.rule, "true");
        CCapturePoint* point = AddPoint(c.ownerLevel);
        point->SetCapturable(c.capturable);
        EXPECT_EQ(point->CanChangeHands(), c.canChange) << c.name;
        CTestEntity* attacker =
            AddVisitor(c.ownerLevel == 0 ? TEAM_RED : TEAM_BLUE, point->GetPos() + vect2f(3.0f, 0.0f));
        Step(point, 10 * kStep);
        EXPECT_EQ(point->GetIsBeingCaptured(), c.canChange) << c.name;
        if (!c.canChange)
        {
            // A refused attacker must leave no trace on the timer either, so the progress is
            // exactly zero and not just small.
            EXPECT_EQ(point->GetCaptureProgress(), 0.0f) << c.name;
        }
        attacker->Kill();
        point->Kill();
        RemoveKilled();
        if (c.rule)
            entities.GetLevelRules().SetString(c.rule, "false");
    }
}

TEST_F(CapturePointTest, MarinesTakingAPointPostItJoinTheHeldListAndLeaveAnAfterImage)
{
    CCapturePoint* point = AddPoint(1);
    point->SetName("North");
    AddVisitor(TEAM_BLUE, point->GetPos() + vect2f(3.0f, 0.0f));
    // Step returns in the very update the point falls, so the checks below see what that one
    // update did. The 3000 ms leave room beyond the alien hold of 2000 ms.
    ASSERT_GT(Step(point, 3000), 0);

    EXPECT_EQ(point->GetOwnerLevel(), 0);
    // Other notices may follow in the same update, so just the first one is fixed.
    ASSERT_EQ(Posted().front(), NT_POINT_CAPTURED);
    EXPECT_EQ(bus.notices.front().text, "North");
    EXPECT_EQ(bus.notices.front().position, point->GetPos());
    EXPECT_TRUE(entities.GetRoles().Has(ER_HELD_POINT, point));
    EXPECT_EQ(mutations.pointsHeld, 1);
    // A fatal check, because the lines below index the first silhouette.
    ASSERT_EQ(effects.lastings[LE_SILHOUETTE].size(), 1u);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].of, point);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].durationMs, 1000);
    EXPECT_EQ(effects.lastings[LE_SILHOUETTE][0].colour, "CaptureAfterimage");
    // The hold is now the marines' long one.
    EXPECT_EQ(point->GetCaptureTimer().GetMaximum(), CCapturePoint::kMarineHoldMs);
}

TEST_F(CapturePointTest, AliensTakingAPointBackGrowAHiveAndSendItsDefenders)
{
    RegisterStandIn("CHive", true);
    mutations.ActivateMutationByName("ZU_DEF_BRUTES", false);
    CCapturePoint* point = AddPoint(1);
    point->SetOwnerLevel(0);
    // The held list and the count are put by hand into the state a marine capture leaves behind,
    // so that the loss has something to undo: the count goes from 1 to 0.
    entities.GetRoles().Register(ER_HELD_POINT, point);
    mutations.pointsHeld = 1;
    // Lets the cooldown of the change just made run out. Without this the aliens would take the
    // point in about a second instead of after the full hold.
    Step(point, 10000);
    bus.notices.clear();

    AddVisitor(TEAM_RED, point->GetPos() + vect2f(3.0f, 0.0f));
    ASSERT_GT(Step(point, 21000), 0);
    // Level 2 and not 1, because winning the contest also grows a hive at once.
    EXPECT_EQ(point->GetOwnerLevel(), 2);
    ASSERT_NE(point->GetHive(), nullptr);
    EXPECT_EQ(point->GetHive()->GetPos(), point->GetPos());
    EXPECT_EQ(Posted().front(), NT_POINT_LOST);
    EXPECT_FALSE(entities.GetRoles().Has(ER_HELD_POINT, point));
    EXPECT_EQ(mutations.pointsHeld, 0);
    // A hundred brute defenders that stay at the point.
    EXPECT_EQ(point->GetSpawnAmount(), 100);
    // Kind 2 stands for brutes, chosen by the defence mutation activated above.
    EXPECT_EQ(point->GetWaves().GetKind(), 2);
    // A destination equal to the point's own position is what keeps the defenders at home.
    EXPECT_EQ(point->GetWaves().GetDestination(), point->GetPos());
    EXPECT_EQ(point->GetCaptureTimer().GetMaximum(), CCapturePoint::kAlienHoldMs);
}

TEST_F(CapturePointTest, WeakenHiveOnCapHalvesTheDefaultRing)
{
    struct Case
    {
        int defaultTowers;
        int towersBefore;
        int towersAfter;
    };
    // The ring is cut to at most half the default count, rounded down: 10 gives 5 and 7 gives 3. A
    // ring of 4 is already below 5 and keeps its size, so the limit is applied to the current ring
    // and does not halve it.
    const Case cases[] = {{10, 10, 5}, {7, 7, 3}, {10, 4, 4}};
    entities.GetLevelRules().SetString("WeakenHiveOnCap", "true");
    for (const Case& c : cases)
    {
        entities.GetLevelParams().SetString("DefaultHiveTowerCount", std::to_string(c.defaultTowers));
        CCapturePoint* point = AddPoint(1);
        // Overrides the size the point started with, so the ring and the default can differ.
        point->GetTowerRing().SetTowerCount(c.towersBefore);
        CTestEntity* marine = AddVisitor(TEAM_BLUE, point->GetPos() + vect2f(3.0f, 0.0f));
        ASSERT_GT(Step(point, 3000), 0);
        EXPECT_EQ(point->GetTowerRing().GetTowerCount(), c.towersAfter)
            << c.defaultTowers << " " << c.towersBefore;
        marine->Kill();
        point->Kill();
        RemoveKilled();
    }
}

TEST_F(CapturePointTest, ALiveHiveShieldsThePointUntilItDies)
{
    CCapturePoint* point = AddPoint(1);
    auto* hive = new CTestEntity(&entities, point->GetPos(), 3.0f);
    hive->SetTeam(TEAM_RED);
    hive->SetNotable(true);
    entities.AddEntity(hive, false);
    // The hive is attached before the next update, because a point above level 1 that has no hive
    // drops back to level 1.
    point->AttachHive(hive);
    point->SetOwnerLevel(2);
    AddVisitor(TEAM_BLUE, point->GetPos() + vect2f(3.0f, 0.0f));

    Step(point, 1000);
    EXPECT_EQ(point->GetOwnerLevel(), 2);
    EXPECT_FALSE(point->GetIsBeingCaptured());
    // The timer is still full. A hive prevents the capture from starting at all, unlike a defender
    // arriving later, who freezes a timer that has already run.
    EXPECT_EQ(point->GetCaptureTimer().GetValue(), point->GetCaptureTimer().GetMaximum());
    EXPECT_TRUE(point->HasLiveUpgradedHive());
    EXPECT_FALSE(point->GetStatusRings()->IsActivationRingShown());

    // Without its hive the point drops to level 1 and the marines may take it.
    point->SetSpawnParams(40, 0.5f, 2.0f, 25000, false);
    hive->Kill();
    point->Update(kStep);
    EXPECT_EQ(point->GetOwnerLevel(), 1);
    EXPECT_EQ(point->GetHive(), nullptr);
    // The 40 aliens ordered above are cancelled along with the hive. One update sends one alien at
    // most, so zero cannot come from sending them.
    EXPECT_EQ(point->GetSpawnAmount(), 0);
    EXPECT_TRUE(point->GetIsBeingCaptured());
}

// With its hive gone, a special point dies with it, and so does any point under AutoCapture, which
// also counts as a capture by the marines. An ordinary point survives and posts nothing.
TEST_F(CapturePointTest, APointBuiltForItsHiveGoesWithIt)
{
    struct Case
    {
        const char* name;
        bool special;
        bool autoCapture;
        bool pointDies;
        std::vector<NotificationType> posted;
    };
    const Case cases[] = {
        {"special point", true, false, true, {NT_ALL_POINTS_LOST}},
        {"AutoCapture", false, true, true, {NT_POINT_CAPTURED, NT_CAPTURE_RECORD}},
        {"ordinary point", false, false, false, {}},
    };
    // Another alien point, so that one side holding everything means something.
    AddPoint(1, vect2f(40.0f, 40.0f));
    for (const Case& c : cases)
    {
        // Written as true or false in each case, so the rule does not carry over into the ordinary
        // point's case.
        entities.GetLevelRules().SetString("AutoCapture", c.autoCapture ? "true" : "false");
        CCapturePoint* point = AddPoint(1);
        if (c.special)
            point->SetAttackState(true, false);
        auto* hive = new CTestEntity(&entities, point->GetPos(), 3.0f);
        hive->SetNotable(true);
        entities.AddEntity(hive, false);
        point->AttachHive(hive);
        point->SetOwnerLevel(4);
        // Whatever raising the level posted is dropped, so the comparison covers just the hive's
        // death.
        bus.notices.clear();

        hive->Kill();
        point->Update(kStep);
        EXPECT_EQ(point->GetIsDead(), c.pointDies) << c.name;
        EXPECT_EQ(Posted(), c.posted) << c.name;
        point->Kill();
    }
}

TEST_F(CapturePointTest, TheBunkerComesWithTheUpgradeAndIsRebuiltAfterItFalls)
{
    // The game's own bunker, which the human side registers.
    // Without the upgrade the point raises none, and keeps trying.
    CCapturePoint* point = AddPoint(0);
    EXPECT_EQ(point->GetBunker(), nullptr);

    upgrades.active.insert(MU_BUNKERS);
    // The upgrade comes into force without any call to the point: its repeated attempts pick it up
    // within this span.
    Step(point, 5000);
    CEntity* bunker = point->GetBunker();
    ASSERT_NE(bunker, nullptr);
    point->FinishBunker();
    ASSERT_NE(dynamic_cast<IHumanBuilding*>(bunker), nullptr);
    EXPECT_TRUE(dynamic_cast<IHumanBuilding*>(bunker)->GetIsComplete());

    // Destroyed: a new one 5000 ms later, not before.
    bunker->Kill();
    // These are 312 updates or 4992 ms, just short of the delay. The two further updates bring the
    // total to 5024 ms, past it.
    Step(point, 5000);
    EXPECT_EQ(point->GetBunker(), nullptr);
    Step(point, 2 * kStep);
    ASSERT_NE(point->GetBunker(), nullptr);
    // The world has not been stepped, so the fallen bunker has not been removed and the two
    // addresses can be told apart.
    EXPECT_NE(point->GetBunker(), bunker);

    // The aliens' side kills it.
    CEntity* second = point->GetBunker();
    // The change of owner kills the bunker within this call; no update is needed.
    point->SetOwnerLevel(1);
    EXPECT_TRUE(second->GetIsDead());
    EXPECT_EQ(point->GetBunker(), nullptr);
}

TEST_F(CapturePointTest, ALevelFileSetsThePointUp)
{
    RegisterStandIn("CHive", true);
    struct Case
    {
        const char* name;
        const char* children;
        int ownerLevel;
        bool capturable;
        bool special;
        int towers;
        int ratio;
        bool polarized;
        vect2f destination;
    };
    // Values are taken literally: "True" does not count as true, so that point stays with the
    // aliens. A tower count that is no number gives 0, and a destination with one bad coordinate
    // is dropped whole in favour of the point's own position, not half used. A ratio of 0 in this
    // table means that it is not checked.
    const Case cases[] = {
        {"nothing: an alien point grows its hive", "", 2, true, false, 10, 0, false, vect2f(100.0f, 100.0f)},
        {"locked", "<locked>true</locked>", 0, true, false, 10, 0, false, vect2f()},
        {"locked in other words", "<locked>True</locked>", 2, true, false, 10, 0, false,
         vect2f(100.0f, 100.0f)},
        {"upgrade 2 stops at maxupgrade 3", "<maxupgrade>3</maxupgrade><upgrade>3</upgrade>", 3, true, false,
         10, 0, false, vect2f(100.0f, 100.0f)},
        {"ring and rules",
         "<special>true</special><capturable>false</capturable><towerRatio>-3</towerRatio>"
         "<polarized>true</polarized><numtowers>6</numtowers>",
         2, false, true, 6, -3, true, vect2f(100.0f, 100.0f)},
        {"numbers that are not", "<numtowers>many</numtowers><destination x=\"12.5\" y=\"oops\"/>", 2, true,
         false, 0, 0, false, vect2f(100.0f, 100.0f)},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document;
        document.Parse((std::string("<object>") + c.children + "</object>").c_str());
        // Built without AddPoint, which would set the owner level itself and hide what the file
        // asked for.
        auto* point = new CCapturePoint(&entities, vect2f(100.0f, 100.0f));
        point->LoadFromXML(document.RootElement());
        // The owner level and the hive are settled by loading alone: no update runs before the
        // checks.
        point->PostLoad(1.0f);
        entities.AddEntity(point, true);

        EXPECT_EQ(point->GetOwnerLevel(), c.ownerLevel) << c.name;
        EXPECT_EQ(point->GetIsCapturable(), c.capturable) << c.name;
        EXPECT_EQ(point->GetIsSpecial(), c.special) << c.name;
        EXPECT_EQ(point->GetTowerRing().GetTowerCount(), c.towers) << c.name;
        if (c.ratio != 0)
        {
            EXPECT_EQ(point->GetTowerRing().GetRatio(), c.ratio) << c.name;
        }
        // The arrangement is compared just where the file names it; the other cases leave it open.
        if (std::string(c.children).find("polarized") != std::string::npos)
        {
            EXPECT_EQ(point->GetTowerRing().GetIsPolarized(), c.polarized) << c.name;
        }
        EXPECT_EQ(entities.GetRoles().Has(ER_HELD_POINT, point), c.ownerLevel == 0) << c.name;
        EXPECT_TRUE(entities.GetRoles().Has(ER_GUARDIAN_BASE, point)) << c.name << ": a hive boss calls it";
        EXPECT_EQ(point->GetCaptureProgress(), 0.0f) << c.name;
        EXPECT_EQ(point->GetWaves().GetDestination(), c.destination) << c.name;
        point->Kill();
    }
}

// A ring's size from the level's file or parameters is whatever they say, up
// to a hundred slots (logged beyond).
TEST_F(CapturePointTest, ALevelAsksForAnyRingUpToAHundredSlots)
{
    struct Case
    {
        const char* name;
        const char* children;
        const char* defaultCount; // the level parameter; "" for none
        int towers;
        bool logged;
    };
    // Exactly 100 is allowed and not logged. Both 3e9 and -3e9 lie outside a 32-bit int and still
    // have to end at 100 and 0 instead of wrapping round, and the low end is cut silently.
    const Case cases[] = {
        {"a hundred", "<numtowers>100</numtowers>", "", 100, false},
        {"two thousand million", "<numtowers>2000000000</numtowers>", "", 100, true},
        {"a default of 12", "", "12", 12, false},
        {"a default beyond an int", "", "3e9", 100, true},
        {"a default far below one", "", "-3e9", 0, false},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        CLogCapture log;
        // A case that sets no default gets 10, which also replaces the value left by the case
        // before.
        entities.GetLevelParams().SetString("DefaultHiveTowerCount", *c.defaultCount ? c.defaultCount : "10");
        TiXmlDocument document;
        document.Parse((std::string("<object>") + c.children + "</object>").c_str());
        auto* point = new CCapturePoint(&entities, vect2f(100.0f, 100.0f));
        point->LoadFromXML(document.RootElement());
        EXPECT_EQ(point->GetTowerRing().GetTowerCount(), c.towers) << c.name;
        EXPECT_EQ(log.Contains("tower slots asked for"), c.logged) << c.name << ": " << log.Text();
        // This point was not added to the world, so the test has to free it.
        delete point;
    }
}

// A takeover is counted as a loss of the marines' whoever held the point,
// also on a point the aliens held already.
TEST_F(CapturePointTest, ATakeoverAlwaysCountsALossAndFreesAMarinePointFromTheHeldList)
{
    CCapturePoint* marine = AddPoint(0);
    entities.GetRoles().Register(ER_HELD_POINT, marine);
    CCapturePoint* alien = AddPoint(1);
    // The count is set higher than the single marine point here, so that both takeovers can be
    // seen to subtract one: 2, then 1, then 0.
    mutations.pointsHeld = 2;
    mutations.maxPointsHeld = 2;

    // The result is false because the point was already the aliens'. The count falls all the same,
    // but nothing is posted.
    EXPECT_FALSE(alien->TakeOverByAliens());
    EXPECT_EQ(alien->GetOwnerLevel(), 1);
    EXPECT_EQ(mutations.pointsHeld, 1);
    EXPECT_TRUE(Posted().empty());

    marine->TakeOverByAliens();
    EXPECT_EQ(marine->GetOwnerLevel(), 1);
    EXPECT_EQ(mutations.pointsHeld, 0);
    EXPECT_FALSE(entities.GetRoles().Has(ER_HELD_POINT, marine));
    // A direct takeover posts no NT_POINT_LOST, which a takeover by contest does. The notice here
    // comes from the marines having no point left.
    EXPECT_EQ(Posted(), std::vector<NotificationType>{NT_ALL_POINTS_LOST});
}

TEST_F(CapturePointTest, SpawnOrdersChooseTheirKindAndNeedAPositiveRate)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> active;
        bool defensive;
        float rate;
        int amount;
        int kind;
        int period;
    };
    // With several mutations active one kind wins: brutes over spitters in a wave, spitters over
    // enraged among defenders. The period is 1000 divided by the rate, so 4 a second gives 250 ms.
    // At zero or below the order is dropped, leaving amount and period at 0.
    const Case cases[] = {
        {"plain wave", {}, false, 2.0f, 40, 0, 500},
        {"spitters and brutes: brutes", {"ZU_SPAWN_SPITTERS", "ZU_SPAWN_BRUTES"}, false, 2.0f, 40, 2, 500},
        {"enraged wave", {"ZU_SPAWN_ENRAGED"}, false, 4.0f, 40, 4, 250},
        {"defensive mutations leave a wave alone", {"ZU_DEF_BRUTES"}, false, 2.0f, 40, 0, 500},
        {"spitting defenders", {"ZU_DEF_SPITTERS", "ZU_DEF_ENRAGED"}, true, 2.0f, 40, 1, 500},
        {"rate zero sends nothing", {}, false, 0.0f, 0, 0, 0},
        {"negative rate sends nothing", {}, false, -1.0f, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        mutations.active.clear();
        for (const char* name : c.active)
            mutations.ActivateMutationByName(name, false);
        CCapturePoint* point = AddPoint(1);
        point->SetSpawnParams(40, 0.5f, c.rate, 25000, c.defensive);
        EXPECT_EQ(point->GetSpawnAmount(), c.amount) << c.name;
        EXPECT_EQ(point->GetWaves().GetKind(), c.kind) << c.name;
        // No update has run yet, so even brutes show the basic period of 500 ms. The kind
        // stretches it after an alien has been sent, which the next test covers.
        EXPECT_EQ(point->GetWaves().GetPeriod(), c.period) << c.name;
        point->Kill();
    }
}

// A kind's period is a whole number of basic periods: the basic period is
// cut to whole milliseconds before the kind stretches it, so at 600 a second
// a spitter waits 2 ms, not the 3 of 1000 / 600 x 2.
TEST_F(CapturePointTest, AKindWaitsAWholeNumberOfBasicPeriodsAfterEachAlien)
{
    struct Case
    {
        const char* mutation;
        float rate;
        int period;
    };
    // For brutes at 300 a second, 1000 / 300 is cut to 3 and then tripled to 9; cutting last would
    // give 10. At 750 a second the basic period is 1 ms, which makes 3 for brutes and leaves 1 for
    // the enraged.
    const Case cases[] = {
        {nullptr, 0.3f, 3333},           {"ZU_SPAWN_SPITTERS", 0.3f, 6666}, {"ZU_SPAWN_SPITTERS", 600.0f, 2},
        {"ZU_SPAWN_BRUTES", 0.3f, 9999}, {"ZU_SPAWN_BRUTES", 300.0f, 9},    {"ZU_SPAWN_BRUTES", 750.0f, 3},
        {"ZU_SPAWN_ENRAGED", 750.0f, 1},
    };
    for (const Case& c : cases)
    {
        mutations.active.clear();
        if (c.mutation)
            mutations.ActivateMutationByName(c.mutation, false);
        CCapturePoint* point = AddPoint(1);
        point->SetSpawnParams(5, 0.5f, c.rate, 0, false);
        point->Update(kStep);
        // Exactly one alien leaves in an update, even where a period of 1 ms would fit 16 times
        // into the 16 ms step.
        ASSERT_EQ(point->GetSpawnAmount(), 4) << (c.mutation ? c.mutation : "basic") << " " << c.rate;
        EXPECT_EQ(point->GetWaves().GetPeriod(), c.period)
            << (c.mutation ? c.mutation : "basic") << " " << c.rate;
        point->Kill();
    }
}

TEST_F(CapturePointTest, AnAlienPointClimbsALevelPerLifecycleUpToItsMaximum)
{
    struct Case
    {
        float lifecycleK;
        int maxUpgrade;
        int stepMs;
        int levelAfterOne;
    };
    // A lifecycle lasts 30000 ms times the factor. A maximum of -1 sets no limit of the point's
    // own, while a maximum of 2 keeps the point where its loading put it.
    const Case cases[] = {{1.0f, -1, 30000, 3}, {0.5f, -1, 15000, 3}, {1.0f, 2, 30000, 2}};
    RegisterStandIn("CHive", true);
    for (const Case& c : cases)
    {
        entities.GetLevelParams().SetString("HiveLifecycleK", std::to_string(c.lifecycleK));
        TiXmlDocument document;
        document.Parse(
            ("<object><maxupgrade>" + std::to_string(c.maxUpgrade) + "</maxupgrade></object>").c_str());
        // Loaded by hand because AddPoint would use up 10000 ms of the first lifecycle before the
        // measurement starts.
        auto* point = new CCapturePoint(&entities, vect2f(100.0f, 100.0f));
        point->LoadFromXML(document.RootElement());
        point->PostLoad(1.0f);
        entities.AddEntity(point, true);
        ASSERT_EQ(point->GetOwnerLevel(), 2);

        // Stops just before the climb, at 29984 ms or, for the half lifecycle, at 14976 ms. The
        // two updates further down carry the total to 30016 or 15008 ms, past the limit.
        Step(point, c.stepMs - kStep);
        EXPECT_EQ(point->GetOwnerLevel(), 2) << c.lifecycleK;
        Step(point, 2 * kStep);
        EXPECT_EQ(point->GetOwnerLevel(), c.levelAfterOne) << c.lifecycleK;
        point->Kill();
    }
}

// The maximum is compared as unsigned: a level whose maximum hive level is
// negative holds no point back.
TEST_F(CapturePointTest, ANegativeMaximumLetsThePointClimbToTheTop)
{
    RegisterStandIn("CHive", true);
    // Read as unsigned, -1 becomes the largest value there is, so every level lies below it.
    SetMaxHiveLevelOf(*world, -1);
    CCapturePoint* point = AddPoint(1);
    ASSERT_EQ(point->GetMaxLevel(), -1);
    // Climbing from 1 to 4 takes three lifecycles; the ten extra updates are slack.
    Step(point, 3 * 30000 + 10 * kStep);
    EXPECT_EQ(point->GetOwnerLevel(), 4);
}

TEST_F(CapturePointTest, UpgradesStopAtTheMaximumAndNeverReachAMarinePoint)
{
    RegisterStandIn("CHive", true);
    CCapturePoint* alien = AddPoint(1);
    // The return value is the level actually reached, so asking for 9 gives the level's maximum.
    // For a marine point further down it is 0, and no hive appears.
    EXPECT_EQ(alien->UpgradeHiveTo(9), EntitiesOf(*world).GetMaxHiveLevel());
    EXPECT_EQ(alien->GetOwnerLevel(), EntitiesOf(*world).GetMaxHiveLevel());

    CCapturePoint* marine = AddPoint(0);
    EXPECT_EQ(marine->UpgradeHiveTo(4), 0);
    EXPECT_EQ(marine->GetOwnerLevel(), 0);
    EXPECT_EQ(marine->GetHive(), nullptr);
}

TEST_F(CapturePointTest, ScriptsCastAnEntityToThePointAndAskWhoHoldsIt)
{
    CCapturePoint* marine = AddPoint(0);
    CCapturePoint* alien = AddPoint(1, vect2f(40.0f, 40.0f));
    auto* rock = new CTestEntity(&entities, vect2f(60.0f, 60.0f));
    entities.AddEntity(rock, false);
    lua_State* L = LevelScriptOf(*world).GetState();
    // Passed as the base type on purpose: the script then has to go through ToCCapturePoint, which
    // gives nil for the rock.
    luabind::globals(L)["marine"] = static_cast<CEntity*>(marine);
    luabind::globals(L)["alien"] = static_cast<CEntity*>(alien);
    luabind::globals(L)["rock"] = static_cast<CEntity*>(rock);
    CLogCapture log;
    // The chunk is run as well as loaded, so a failing assert in it makes this false and the
    // captured log tells which one it was.
    EXPECT_TRUE(LevelScriptOf(*world).LoadBuffer(R"lua(
        assert(marine:ToCCapturePoint():IsLocked() == true, "marine point")
        assert(alien:ToCCapturePoint():IsLocked() == false, "alien point")
        assert(rock:ToCCapturePoint() == nil, "not a point")
    )lua"))
        << log.Text();
}

TEST(CapturePointDebugKey, KeypadOneDropsAnAlienPointAndWithCtrlAFullHive)
{
    for (const bool ctrl : {false, true})
    {
        // Each round builds its own world, so the point of the first round is not counted in the
        // second. The host and the fake are declared before the world and thus outlive it.
        CFakeGameStateHost host({"debug"});
        CFakeMutationManager mutations;
        auto world =
            MakeHeadlessWorld(200.0f, 200.0f, &host, CParamMap(), Attach<IMutationManager>(&mutations));
        SetGamePhaseOf(*world, GS_RUNNING);
        CameraOf(*world).SetMousePosition(640, 360);
        // The mouse is placed before the key is pressed, because the point has to appear under the
        // cursor. The checks follow the world step below.
        ReplayOf(*world).OnKey(SDLK_KP_1, ctrl ? KMOD_LCTRL : KMOD_NONE, true, false);
        StepWorld(*world, kStep);

        const std::vector<CEntity*> points = EntitiesOf(*world).GetRoles().GetEntities(ER_CAPTURE_POINT);
        ASSERT_EQ(points.size(), 1u) << ctrl;
        auto* point = dynamic_cast<CCapturePoint*>(points[0]);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetPos(), CameraOf(*world).GetMouseWorldPos());
        // Without Ctrl the point is a bare alien one at level 1; with Ctrl it is raised to the
        // level's maximum and marked special.
        EXPECT_EQ(point->GetOwnerLevel(), ctrl ? EntitiesOf(*world).GetMaxHiveLevel() : 1) << ctrl;
        EXPECT_EQ(point->GetIsSpecial(), ctrl);
        // A takeover is the aliens' blow: it counts a loss of the marines'
        // even on a point that was never theirs.
        EXPECT_EQ(mutations.pointsHeld, -1);
        SetGamePhaseOf(*world, GS_LOST);
    }
}
