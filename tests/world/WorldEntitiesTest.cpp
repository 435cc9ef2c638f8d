/*
 * Exercises how a world takes in, orders, finds and drops its entities. AddEntity puts a new
 * entity on a pending list, and MergePendingEntities later moves it into the main list, which is
 * kept in draw layer order, so the tests merge before they read counts or places. Small entity
 * classes supply the layers, ids and types that the checks tell apart. The later tests look at
 * what refers to entities from outside the lists (roles, handles, selection, squad slots and the
 * spatial grid) and at what survives a clear or a shutdown. Each test builds its own headless
 * world, so nothing carries over.
 */
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "world/core/WorldCounters.h"
#include "world/level/GameWorld.h"
#include "world/core/DamageListener.h"
#include "world/contracts/SquadSlot.h"
#include "world/squad/WorldSquad.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An entity with a chosen layer and id. The name set here is what GetId returns and GetEntityById
// searches for.
class CLayered : public CTestEntity
{
public:
    CLayered(IEntityWorld* world, int layer, const char* name) : CTestEntity(world)
    {
        SetDrawLayer(layer);
        SetName(name);
    }
};

// Adds nothing to its base. It is a sibling type of CLayered, so a lookup by class has something
// to refuse.
class CMarkerLike : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
};

// Ignores the damage it is told of; the clearing test only counts its registration.
class CNullListener : public CDamageListener
{
public:
    using CDamageListener::CDamageListener;
    void OnDamage(CEntity*, int, int, int) override {}
};

// Joins the ids of the main list in list order, so with one-letter ids a whole order compares as
// one string. Entities still pending do not show up, so merge first.
std::string Order(const CGameWorld& world)
{
    std::string order;
    for (CEntity* entity : world.GetEntities())
        order += entity->GetId();
    return order;
}
} // namespace

TEST(WorldEntities, NewEntitiesWaitInThePendingListUntilTheMerge)
{
    auto world = MakeHeadlessWorld();
    auto* entity = new CTestEntity(world.get(), vect2f(20, 20), 2.0f);
    // The second argument decides whether the entity enters the spatial grid at once. With false
    // it is told of its world and listed as pending, but a query at its own position finds
    // nothing.
    world->AddEntity(entity, false);
    EXPECT_EQ(entity->addedTo, world.get());
    EXPECT_EQ(world->GetEntityCount(), 0);
    EXPECT_EQ(world->GetPendingEntities().size(), 1u);
    std::vector<CEntity*> found;
    world->GetSpatialGrid().QueryCircle(vect2f(20, 20), 1.0f, found);
    EXPECT_TRUE(found.empty());

    auto* inGrid = new CTestEntity(world.get(), vect2f(40, 40), 2.0f);
    world->AddEntity(inGrid, true);
    world->GetSpatialGrid().QueryCircle(vect2f(40, 40), 1.0f, found);
    EXPECT_EQ(found, std::vector<CEntity*>{inGrid});

    // The merge takes both entities, whether or not they were already in the grid.
    world->MergePendingEntities();
    EXPECT_EQ(world->GetEntityCount(), 2);
    EXPECT_TRUE(world->GetPendingEntities().empty());
}

TEST(WorldEntities, TheMainListStaysInDrawLayerOrderWithOlderEntitiesFirst)
{
    auto world = MakeHeadlessWorld();
    world->AddEntity(new CLayered(world.get(), 6, "a"), false);
    world->AddEntity(new CLayered(world.get(), 20, "b"), false);
    world->AddEntity(new CLayered(world.get(), 6, "c"), false);
    world->MergePendingEntities();
    // Layers 6, 20 and 6: a and c share a layer and keep their order of adding, and b follows
    // them.
    EXPECT_EQ(Order(*world), "acb");
    world->AddEntity(new CLayered(world.get(), 25, "d"), false);
    world->AddEntity(new CLayered(world.get(), 6, "e"), false);
    world->AddEntity(new CLayered(world.get(), 2, "f"), false);
    world->AddEntity(new CLayered(world.get(), 20, "g"), false);
    world->MergePendingEntities();
    // The two literals join to "facebgd": f on 2, then a, c, e on 6, b, g on 20 and d on 25. The
    // newcomers e and g land behind the older entities of their layer.
    EXPECT_EQ(Order(*world), "faceb"
                             "gd");
}

TEST(WorldEntities, RoundsOfMergesKeepTheOrderOfOneStableSortOfEverythingAdded)
{
    // Rounds of one to a dozen new entities, some landing between equal
    // layers, some before or after everything listed: the list must always
    // read as every entity so far sorted stably by layer.
    auto world = MakeHeadlessWorld();
    CRandomGenerator random;
    // A fixed seed gives the same rounds on every run, so a failure can be repeated.
    random.Seed(5u);
    // Layer and id of everything added, in order of adding: the model the world's list is checked
    // against.
    std::vector<std::pair<int, std::string>> added;
    for (int round = 0; round < 40; ++round)
    {
        const int count = random.GetRangeInt(1, 12);
        for (int i = 0; i < count; ++i)
        {
            // Forty rounds add at least 40 entities on at most ten layers, so equal layers are
            // certain to occur.
            const int layer = random.GetRangeInt(0, 9);
            // The running number is unique, so two entities swapped within a layer show up as a
            // mismatch.
            const std::string id = std::to_string(added.size());
            world->AddEntity(new CLayered(world.get(), layer, id.c_str()), false);
            added.emplace_back(layer, id);
        }
        world->MergePendingEntities();
        auto expected = added;
        // Only the layers are compared. Comparing whole pairs would break ties by id as text and
        // put "10" before "2".
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_EQ(world->GetEntityCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(world->GetEntityByIndex(static_cast<int>(i))->GetId(), expected[i].second)
                << "round " << round << ", place " << i;
    }
}

TEST(WorldEntities, LookupsByIdAndIndexCoverBothListsAndTheirEdges)
{
    auto world = MakeHeadlessWorld();
    auto* old = new CLayered(world.get(), 6, "old");
    world->AddEntity(old, false);
    world->MergePendingEntities();
    // Never merged in this test, so the calls below must reach the pending list too.
    auto* fresh = new CLayered(world.get(), 6, "fresh");
    world->AddEntity(fresh, false);
    EXPECT_EQ(world->GetEntityById("old"), old);
    EXPECT_EQ(world->GetEntityById("fresh"), fresh);
    // Ids are matched with regard to case.
    EXPECT_EQ(world->GetEntityById("Fresh"), nullptr);
    EXPECT_EQ(world->GetEntityByIndex(0), old);
    EXPECT_EQ(world->GetEntityByIndex(-1), nullptr);
    // An index counts the main list alone: place 1 is empty although "fresh" is pending.
    EXPECT_EQ(world->GetEntityByIndex(1), nullptr);
    world->KillEntity("fresh");
    // An id that nobody has is passed over quietly.
    world->KillEntity("nobody");
    EXPECT_TRUE(fresh->GetIsDead());
    EXPECT_FALSE(old->GetIsDead());

    world->NotifyMutationActivated(3);
    world->NotifyMutationDeactivated(4);
    // The test entity notes an activation as the number itself and a deactivation as its negative.
    EXPECT_EQ(old->mutations, (std::vector<int>{3, -4}));
    EXPECT_EQ(fresh->mutations, (std::vector<int>{3, -4}));

    EXPECT_EQ(world->FindEntityOfClass<CLayered>(old->GetHandleKey()), old);
    // The key does lead to a living entity, but one of another class, which counts as not found.
    EXPECT_EQ(world->FindEntityOfClass<CMarkerLike>(old->GetHandleKey()), nullptr);
    EXPECT_EQ(world->FindEntityOfClass<CLayered>(999), nullptr);
}

TEST(WorldEntities, RegistrationListsKeepWhatTheyAreGiven)
{
    auto world = MakeHeadlessWorld();
    auto* alienPoint = new CTestEntity(world.get());
    auto* heldPoint = new CTestEntity(world.get());
    auto* grenade = new CTestEntity(world.get());
    for (CEntity* entity : {static_cast<CEntity*>(alienPoint), static_cast<CEntity*>(heldPoint),
                            static_cast<CEntity*>(grenade)})
        world->AddEntity(entity, false);
    RegisterCapturePoint(*world, alienPoint, false);
    // The flag files the point under the held points as well as the capture points.
    RegisterCapturePoint(*world, heldPoint, true);
    world->GetRoles().Register(ER_GRENADE, grenade);
    world->RegisterRaidTarget(nullptr);
    world->RegisterRaidTarget(grenade);
    // A repeated raid target is kept twice while a null one is dropped, hence two keys below.
    world->RegisterRaidTarget(grenade);
    world->RegisterRespawnSource(nullptr);
    world->RegisterRespawnSource(heldPoint);
    const CRoleIndex& roles = world->GetRoles();
    EXPECT_EQ(roles.GetKeys(ER_CAPTURE_POINT),
              (std::vector<int>{alienPoint->GetHandleKey(), heldPoint->GetHandleKey()}));
    EXPECT_EQ(roles.GetKeys(ER_HELD_POINT), std::vector<int>{heldPoint->GetHandleKey()});
    EXPECT_EQ(roles.GetKeys(ER_GRENADE), std::vector<int>{grenade->GetHandleKey()});
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET).size(), 2u);
    EXPECT_EQ(roles.GetKeys(ER_RESPAWN_SOURCE).size(), 1u);
}

TEST(WorldEntities, ClearingDeletesEveryEntityAndEmptiesThePerLevelLists)
{
    auto world = MakeHeadlessWorld();
    CNullListener damageListener(world.get());
    damageListener.Register();
    auto* kept = new CTestEntity(world.get(), vect2f(30, 30));
    world->AddEntity(kept, true);
    world->MergePendingEntities();
    // Left unmerged, so the clear has to deal with the pending list as well.
    auto* pending = new CTestEntity(world.get(), vect2f(40, 40));
    world->AddEntity(pending, true);
    RegisterCapturePoint(*world, kept, true);
    world->GetRoles().Register(ER_GRENADE, pending);
    world->RegisterRaidTarget(kept);
    world->RegisterRespawnSource(kept);
    world->GetSelection().emplace_back(kept);
    world->GetSquad().GetSlots().assign(2, SquadSlot());
    // Read now because the clear deletes the entity; afterwards only the number may be used.
    const int keptKey = kept->GetHandleKey();

    world->ClearEntities();
    EXPECT_EQ(world->GetEntityCount(), 0);
    EXPECT_TRUE(world->GetPendingEntities().empty());
    EXPECT_EQ(world->GetEntityHandleTable().Find(keptKey), nullptr);
    EXPECT_EQ(world->GetEntityHandleTable().GetCount(), 0);
    std::vector<CEntity*> found;
    world->GetSpatialGrid().QueryRect(0, 200, 0, 200, found);
    EXPECT_TRUE(found.empty());
    // Every role forgets the entities that left but the raid targets, which
    // belong to the level (a stale key finds nothing).
    for (int role = 0; role < ER_COUNT; ++role)
        if (role != ER_RAID_TARGET)
        {
            EXPECT_TRUE(world->GetRoles().IsEmpty(static_cast<EntityRole>(role))) << role;
        }
    EXPECT_EQ(world->GetRoles().GetKeys(ER_RAID_TARGET), std::vector<int>{keptKey});
    EXPECT_TRUE(world->GetRoles().GetEntities(ER_RAID_TARGET).empty());
    EXPECT_TRUE(world->GetSelectedEntityHandles().empty());
    EXPECT_TRUE(world->GetSquad().GetSlots().empty());
    // The damage listeners outlive a clear.
    EXPECT_EQ(world->GetDamageListenerCount(), 1);
}

TEST(WorldEntities, ShuttingDownDeletesTheEntitiesForgetsTheGridAndLeavesTheBus)
{
    auto world = MakeHeadlessWorld();
    world->AddEntity(new CTestEntity(world.get(), vect2f(30, 30)), true);
    world->Shutdown();
    EXPECT_EQ(world->GetEntityCount(), 0);
    EXPECT_EQ(world->GetSpatialGrid().GetColumns(), 0);
    EXPECT_EQ(world->GetSpatialGrid().GetRows(), 0);
    // The aliens' berserk signal no longer reaches the world's counters.
    world->GetCounters().ChangeBuildPoints(5);
    world->GetNotificationCenter()->PostNotification(NT_ALIEN_BESERK_SIGNAL, "", nullptr, "");
    EXPECT_EQ(world->GetCounters().GetBuildPointsInUse(), 0);
}

TEST(WorldEntities, RebuildingTheGridFollowsTheMapSize)
{
    auto world = MakeHeadlessWorld(203.0f, 100.0f);
    // With cells of 5, a width of 203 needs 40.6 columns, rounded up to 41, while 100 divides
    // evenly into 20 rows.
    EXPECT_EQ(world->GetSpatialGrid().GetColumns(), 41);
    EXPECT_EQ(world->GetSpatialGrid().GetRows(), 20);
    EXPECT_EQ(world->GetSpatialGrid().GetCellSize(), 5.0f);
}
