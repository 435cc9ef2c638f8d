/*
 * Exercises small level helpers on a headless world: picking grenade targets, testing a point
 * against live grenades, indexing and pruning the selection, issuing commands, and ending a
 * replay. Entities are made with new and handed to the world through AddEntity; nothing here
 * deletes them. New entities wait in a pending list until they are merged, so tests that need them
 * at once call MergePendingEntities first. The fakes record orders, selections, notices and mouse
 * grabs, and the checks read those records back. The replay test builds its worlds directly over a
 * fake host, because it needs its own launch parameters.
 */
#include "engine/GameStateStack.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/contracts/Commandable.h"
#include "world/core/EntityConstants.h"
#include "world/level/GameWorld.h"
#include "support/fakes/FakeGrenade.h"
#include "world/core/RoleIndex.h"
#include "world/replay/WorldReplay.h"

#include "MissionFakes.h"
#include "support/fakes/FakeGameStateHost.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMutationManager.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class CTarget : public CTestEntity
{
public:
    // The ring radius is set after the base constructor has run, so each target can have its own
    // selection radius while sharing everything else with CTestEntity.
    CTarget(IEntityWorld* world, const vect2f& pos, float selectionRadius) : CTestEntity(world, pos)
    {
        m_ringRadius = selectionRadius;
    }
};

// An alien that a grenade may or may not take.
CTestEntity* AddTarget(CGameWorld& world, const vect2f& pos, float selectionRadius)
{
    auto* entity = new CTarget(&world, pos, selectionRadius);
    // Starts as an entity that passes every condition; the test then takes one property away from
    // each rejected target.
    entity->SetTeam(TEAM_RED);
    entity->SetNotable(true);
    world.AddEntity(entity, true);
    // The grenade target test runs no simulation step, so the pending entity has to be merged by
    // hand.
    world.MergePendingEntities();
    return entity;
}

} // namespace

TEST(GrenadeTargets, OnlyNotableLiveTargetableEnemiesNearTheCentreAreTaken)
{
    auto world = MakeHeadlessWorld();
    const vect2f centre(100, 100);
    // Selection radius 4 reaches 8.0 from the centre, boundary included.
    CTestEntity* atReach = AddTarget(*world, centre + vect2f(8.0f, 0.0f), 4.0f);
    // Lies 0.01 past the 8.0 reach, so together with atReach it pins the boundary from both sides.
    CTestEntity* beyond = AddTarget(*world, centre + vect2f(0.0f, 8.01f), 4.0f);
    // Each rejected entity from here on lies 1 or about 1.41 from the centre with radius 1. The
    // one named hit has the same radius, lies about 2.83 away and is taken, so distance cannot be
    // what rules the nearer ones out.
    CTestEntity* friendly = AddTarget(*world, centre + vect2f(1, 0), 1.0f);
    friendly->SetTeam(GetPlayerTeam());
    CTestEntity* dead = AddTarget(*world, centre + vect2f(-1, 0), 1.0f);
    dead->Kill();
    CTestEntity* plain = AddTarget(*world, centre + vect2f(0, 1), 1.0f);
    plain->SetNotable(false);
    CTestEntity* untargetable = AddTarget(*world, centre + vect2f(0, -1), 1.0f);
    untargetable->SetIsTargetable(false);
    CTestEntity* immune = AddTarget(*world, centre + vect2f(1, 1), 1.0f);
    immune->SetImmunity(DT_GRENADE, true);
    CTestEntity* hit = AddTarget(*world, centre + vect2f(-2, 2), 1.0f);

    std::vector<EHandle<>> targets;
    targets.emplace_back(beyond); // what the list held before is kept
    world->FindGrenadeTargets(centre, 20.0f, targets);
    std::set<CEntity*> taken;
    // Entry 0 is the one put in beforehand, so only what the call appended is collected. A set is
    // used because the order of the targets is not part of the check.
    for (size_t i = 1; i < targets.size(); ++i)
        taken.insert(targets[i].GetPtr());
    EXPECT_EQ(targets[0].GetPtr(), beyond);
    EXPECT_EQ(taken, (std::set<CEntity*>{atReach, hit}));
    // One earlier entry plus two new ones. A target added twice would vanish in the set but shows
    // up in this count.
    EXPECT_EQ(targets.size(), 3u);

    // Only what the grid query found counts.
    targets.clear();
    // With the search radius down from 20 to 3, hit at 2.83 is still found, while atReach at 8.0
    // is not, although its own selection radius would still allow it.
    world->FindGrenadeTargets(centre, 3.0f, targets);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].GetPtr(), hit);
}

TEST(GrenadeSafety, AGrenadeThreatensUntilItIsGone)
{
    auto world = MakeHeadlessWorld();
    auto* first = new CFakeGrenade(world.get(), vect2f(50, 50));
    auto* second = new CFakeGrenade(world.get(), vect2f(150, 50));
    for (CFakeGrenade* grenade : {first, second})
    {
        world->AddEntity(grenade, false);
        world->GetRoles().Register(ER_GRENADE, grenade);
    }
    world->MergePendingEntities();
    auto* notGrenade = new CTestEntity(world.get(), vect2f(10, 10));
    world->AddEntity(notGrenade, false);
    world->GetRoles().Register(ER_GRENADE, notGrenade); // what is no grenade is dropped

    // The first two points lie 2 and 4 from a grenade and are unsafe; the third lies exactly 5
    // away and is already safe.
    EXPECT_FALSE(world->GetIsSafeFromGrenades(vect2f(52, 50)));
    EXPECT_FALSE(world->GetIsSafeFromGrenades(vect2f(150, 54)));
    EXPECT_TRUE(world->GetIsSafeFromGrenades(vect2f(55, 50))); // on the edge is outside
    // Three entities were registered under the role, and only the two grenades remain.
    EXPECT_EQ(world->GetRoles().GetKeys(ER_GRENADE).size(), 2u);

    // The first has gone off and been removed: it left the role with the
    // world, and the other is still tested.
    const int secondKey = second->GetHandleKey();
    first->Kill();
    world->UpdateSimulation(16);
    // This is the second grenade's own position, so a query that gave up at the removed one would
    // wrongly call it safe.
    EXPECT_FALSE(world->GetIsSafeFromGrenades(vect2f(150, 50)));
    EXPECT_EQ(world->GetRoles().GetKeys(ER_GRENADE), std::vector<int>{secondKey});
}

TEST(Selection, IndexAndPruningFollowTheSelectionOrder)
{
    auto world = MakeHeadlessWorld();
    std::vector<CTestEntity*> units;
    for (int i = 0; i < 4; ++i)
    {
        units.push_back(new CTestEntity(world.get(), vect2f(10.0f * i, 0)));
        world->AddEntity(units.back(), false);
        // The handles go straight into the selection list, so its order is the order of creation
        // and units[i] starts at index i.
        world->GetSelection().emplace_back(units.back());
    }
    world->MergePendingEntities();
    auto* outsider = new CTestEntity(world.get());
    world->AddEntity(outsider, false);
    EXPECT_EQ(world->GetSelectionIndex(units[2]), 2u);
    EXPECT_EQ(world->GetSelectionIndex(outsider), CGameWorld::kNotSelected);
    EXPECT_EQ(world->GetSelectionIndex(nullptr), CGameWorld::kNotSelected);

    units[1]->Kill();
    world->UpdateSimulation(16);
    // The dead unit's handle is still in the list after the step. The first call removes it and
    // reports a change; the second finds nothing left to remove.
    EXPECT_TRUE(CGameWorld::PruneHandleList(world->GetSelection()));
    EXPECT_FALSE(CGameWorld::PruneHandleList(world->GetSelection()));
    // Removal closes the gap without reordering: units[2] moves from 2 to 1 and units[3] from 3 to
    // 2.
    EXPECT_EQ(world->GetSelectionIndex(units[2]), 1u);
    EXPECT_EQ(world->GetSelectionIndex(units[3]), 2u);
}

TEST(Commandable, HelpersGoThroughTheUnitsOwnSlots)
{
    auto world = MakeHeadlessWorld();
    auto* marine = new CFakeMarine(world.get(), vect2f(1, 1), 0, false);
    world->AddEntity(marine, false);
    auto* target = new CTestEntity(world.get());
    world->AddEntity(target, false);
    marine->types = {ICommandable::CT_MOVE, ICommandable::CT_GRENADE};
    // The helpers are called through the interface, and their effect is read from the fake's own
    // list of orders.
    ICommandable& unit = *marine;
    EXPECT_TRUE(unit.GetAcceptsCommand(ICommandable::CT_GRENADE));
    EXPECT_FALSE(unit.GetAcceptsCommand(ICommandable::CT_ATTACK));

    unit.IssueCommandAt(ICommandable::CT_GRENADE, vect2f(5, 6), target, true);
    unit.IssueCommandAt(ICommandable::CT_MOVE, vect2f(7, 8), nullptr, false);
    ASSERT_EQ(marine->orders.size(), 2u);
    EXPECT_EQ(marine->orders[0].type, ICommandable::CT_GRENADE);
    EXPECT_EQ(marine->orders[0].point, vect2f(5, 6));
    ASSERT_EQ(marine->orders[0].targets.size(), 1u);
    EXPECT_EQ(marine->orders[0].targets[0].GetPtr(), target);
    EXPECT_TRUE(marine->orders[0].queue);
    // A null target gives an empty target list, not a list holding an empty handle.
    EXPECT_TRUE(marine->orders[1].targets.empty());
    EXPECT_FALSE(marine->orders[1].queue);
}

TEST(Commandable, AUnitWhoseCommandPointerIsClearedCannotBeSelected)
{
    auto world = MakeHeadlessWorld();
    auto* marine = new CFakeMarine(world.get(), vect2f(1, 1), 0, false);
    world->AddEntity(marine, false);
    CRecordingNotifications notices;
    notices.Listen(*world);

    // An infested or automatic marine keeps its class but leaves the player.
    marine->SetCommandable(nullptr);
    EXPECT_EQ(world->SelectEntity(marine), nullptr);
    EXPECT_TRUE(world->GetSelectedEntityHandles().empty());
    EXPECT_EQ(marine->selected, 0);
    EXPECT_TRUE(notices.notices.empty());

    // Restoring the pointer is the only change, so the refusal above came from the cleared pointer
    // alone.
    marine->SetCommandable(marine);
    EXPECT_EQ(world->SelectEntity(marine), static_cast<ICommandable*>(marine));
    EXPECT_EQ(marine->selected, 1);
}

TEST(ReplayStop, ThePlayerTakesOverAPausedGameAtNormalSpeed)
{
    CTempDir dir;
    CAliasScope user("USER", dir.Path());
    {
        // The recorder has its own scope, so its world is destroyed before a player opens the
        // recording.
        CFakeGameStateHost recorderHost({"record"});
        CParamMap params;
        params.SetParam("LevelSeed", "5");
        CGameWorld recorder(&recorderHost, params);
        recorder.GetReplay().WriteReplayFrame();
    }
    struct Case
    {
        const char* notice;
        bool interrupt; // Space in a debug run; else the recording runs out
    };
    // Both endings must leave the same state behind; only the text of the notice differs.
    for (const Case& c : {Case{"REPLAY COMPLETE", false}, Case{"REPLAY INTERRUPTED", true}})
    {
        SCOPED_TRACE(c.notice);
        CFakeGameStateHost host({"debug"});
        CParamMap launch;
        launch.SetParam("Replay", "replay.dat");
        CFakeMutationManager mutations;
        // The host, the parameters and the mutation manager are declared before the world, so they
        // outlive it.
        CGameWorld player(&host, launch, nullptr, Attach<IMutationManager>(&mutations));
        ASSERT_EQ(player.GetReplay().GetMode(), RM_PLAYING);
        // Turbo is switched on first, so that the later check shows the stop turning it off.
        host.GetStateStack().SetTurbo(true);
        if (c.interrupt)
            player.OnKey(32, 0, true, false);
        else
        {
            player.Update(16); // the one recorded frame
            // The first update uses up the only frame; this one finds the recording at its end and
            // stops the replay.
            player.Update(16);
        }
        EXPECT_EQ(player.GetReplay().GetMode(), RM_NONE);
        EXPECT_TRUE(player.GetIsPaused());
        EXPECT_TRUE(player.GetMouseGrab());
        // Must hold before back() is called, which is undefined on an empty vector.
        ASSERT_FALSE(host.MouseGrabs().empty());
        EXPECT_TRUE(host.MouseGrabs().back());
        EXPECT_FALSE(host.GetStateStack().IsTurbo());
        ASSERT_EQ(mutations.notices.size(), 1u);
        EXPECT_EQ(mutations.notices[0].text, c.notice);
        EXPECT_FALSE(mutations.notices[0].urgent);
    }
}
