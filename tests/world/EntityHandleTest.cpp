#include "world/core/EHandle.h"

#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "world/core/DamageListener.h"
#include "world/core/DeathListener.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class CCountingListener : public CDamageListener
{
public:
    explicit CCountingListener(IEntityWorld* world) : CDamageListener(world) {}
    void OnDamage(CEntity*, int amount, int, int) override
    {
        ++calls;
        total += amount;
        if (leaveOnDamage)
            leaveOnDamage->Unregister();
    }
    int calls = 0;
    int total = 0;
    CDamageListener* leaveOnDamage = nullptr;
};

class CSilentDeathListener : public CDeathListener
{
public:
    explicit CSilentDeathListener(IEntityWorld* world) : CDeathListener(world) {}
    void OnDeath(int, int) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(EntityHandle, AHandleFindsItsEntityUntilTheWorldRemovesTheKey)
{
    auto world = MakeHeadlessWorld();
    auto* first = new CTestEntity(world.get());
    auto* second = new CTestEntity(world.get());
    world->AddEntity(first, false);
    world->AddEntity(second, false);
    EXPECT_EQ(first->GetHandleKey(), 1);
    EXPECT_EQ(second->GetHandleKey(), 2);

    EHandle<CTestEntity> handle(first);
    EXPECT_EQ(handle.GetPtr(), first);
    EXPECT_TRUE(handle.GetIsValid());
    EXPECT_EQ(handle.GetId(), 1);
    // Dead but not yet removed: still found.
    first->Kill();
    EXPECT_EQ(handle.GetPtr(), first);

    world->GetEntityHandleTable().Remove(1);
    EXPECT_EQ(handle.GetPtr(), nullptr);
    EXPECT_FALSE(handle.GetIsValid());
    EXPECT_TRUE(handle.GetWasValid());
    EXPECT_EQ(EHandle<>(second).GetPtr(), second);
}

// An entity its maker deletes without the world (one refused after it was
// built) must not leave its key naming freed memory, and one the world has
// already forgotten leaves the next key's owner alone.
TEST(EntityHandle, AnEntityDeletedOutsideTheWorldTakesItsKeyWithIt)
{
    auto world = MakeHeadlessWorld();
    auto* made = new CTestEntity(world.get());
    EHandle<CTestEntity> handle(made);
    const int key = made->GetHandleKey();
    delete made;
    EXPECT_EQ(world->GetEntityHandleTable().Find(key), nullptr);
    EXPECT_EQ(handle.GetPtr(), nullptr);

    auto* kept = new CTestEntity(world.get());
    world->AddEntity(kept, false);
    auto other = std::make_unique<CTestEntity>(world.get());
    CEntityHandleTable& table = world->GetEntityHandleTable();
    table.Remove(kept->GetHandleKey(), other.get()); // another entity's key is not its own
    EXPECT_EQ(table.Find(kept->GetHandleKey()), kept);
}

TEST(EntityHandle, AnEmptyHandleFindsNothing)
{
    auto world = MakeHeadlessWorld();
    auto* entity = new CTestEntity(world.get());
    world->AddEntity(entity, false);
    EHandle<> handle(entity);
    handle.Set(nullptr);
    EXPECT_EQ(handle.GetPtr(), nullptr);
    EXPECT_FALSE(handle.GetIsValid());
    EXPECT_FALSE(handle.GetWasValid());
    EXPECT_EQ(handle.GetId(), 0);
    EXPECT_EQ(EHandle<>(), handle);
    EXPECT_EQ(world->GetEntityHandleTable().Find(0), nullptr);
}

TEST(EntityHandle, HandlesOfRemovedEntitiesNeverNameAnotherOne)
{
    auto world = MakeHeadlessWorld();
    std::vector<EHandle<>> old;
    for (int i = 0; i < 20; ++i)
    {
        auto* entity = new CTestEntity(world.get());
        world->AddEntity(entity, false);
        old.emplace_back(entity);
    }
    // A level reset and a table reset: whatever is built afterwards gets new keys.
    world->ClearEntities();
    world->GetEntityHandleTable().Clear();
    for (int i = 0; i < 40; ++i)
        world->AddEntity(new CTestEntity(world.get()), false);
    for (const EHandle<>& handle : old)
    {
        EXPECT_EQ(handle.GetPtr(), nullptr) << "key " << handle.GetId();
        EXPECT_TRUE(handle.GetWasValid());
    }
    EXPECT_EQ(world->GetEntityHandleTable().GetCount(), 40);
    EXPECT_EQ(world->GetEntityHandleTable().GetNextKey(), 61);
}

TEST(EntityHandle, PruningDropsTheGoneAndKeepsTheOrder)
{
    auto world = MakeHeadlessWorld();
    std::vector<EHandle<>> handles;
    std::vector<CTestEntity*> entities;
    for (int i = 0; i < 5; ++i)
    {
        entities.push_back(new CTestEntity(world.get()));
        world->AddEntity(entities.back(), false);
        handles.emplace_back(entities.back());
    }
    EXPECT_FALSE(CGameWorld::PruneHandleList(handles));
    world->GetEntityHandleTable().Remove(entities[1]->GetHandleKey());
    world->GetEntityHandleTable().Remove(entities[3]->GetHandleKey());
    EXPECT_TRUE(CGameWorld::PruneHandleList(handles));
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(handles[0].GetPtr(), entities[0]);
    EXPECT_EQ(handles[1].GetPtr(), entities[2]);
    EXPECT_EQ(handles[2].GetPtr(), entities[4]);
}

// Thousands of entities come and go in a battle, their keys spread over many
// pages of the table: whatever order they leave in, every key finds its own
// entity until it is removed and nothing afterwards, also once the pages of
// the removed have gone and later keys fill new ones.
TEST(EntityHandle, KeysFindTheirEntityUntilRemovedWhateverOrderTheyLeaveIn)
{
    struct Case
    {
        const char* name;
        bool (*leaves)(int key); // in the first wave
        bool backwards;
    } cases[] = {
        {"every other key", [](int key) { return key % 2 == 0; }, false},
        {"the oldest two thousand, newest first", [](int key) { return key <= 2000; }, true},
        {"all but a few", [](int key) { return key % 997 != 0; }, false},
    };
    for (const Case& c : cases)
    {
        // Entities stand in as addresses only: the table never reads them.
        std::vector<char> bodies(6000);
        auto body = [&bodies](int key)
        { return reinterpret_cast<CEntity*>(&bodies[static_cast<size_t>(key)]); };
        CEntityHandleTable table;
        std::vector<int> keys;
        for (int i = 0; i < 3000; ++i)
            keys.push_back(table.Register(body(i + 1)));
        std::vector<int> leaving;
        for (int key : keys)
            if (c.leaves(key))
                leaving.push_back(key);
        if (c.backwards)
            std::reverse(leaving.begin(), leaving.end());
        for (int key : leaving)
            table.Remove(key);
        for (int i = 0; i < 2000; ++i)
            keys.push_back(table.Register(body(3001 + i)));
        int live = 0;
        for (int key : keys)
        {
            const bool gone = key <= 3000 && c.leaves(key);
            ASSERT_EQ(table.Find(key), gone ? nullptr : body(key)) << c.name << ", key " << key;
            live += gone ? 0 : 1;
        }
        EXPECT_EQ(table.GetCount(), live) << c.name;
        // Removing twice, or under another entity, changes nothing.
        table.Remove(keys.back(), body(1));
        table.Remove(leaving.front());
        EXPECT_EQ(table.GetCount(), live) << c.name;
        EXPECT_EQ(table.Find(keys.back()), body(keys.back())) << c.name;
    }
}

TEST(DamageListener, RegistersOnceAndHearsEveryHitTheModelTakes)
{
    auto world = MakeHeadlessWorld();
    CCountingListener listener(world.get());
    listener.Unregister(); // not registered: nothing happens
    listener.Register();
    listener.Register();
    EXPECT_EQ(world->GetDamageListenerCount(), 1);

    auto* entity = new CTestEntity(world.get());
    world->AddEntity(entity, false);
    entity->SetImmunity(DT_BURN, true);
    entity->Damage(7, DT_NORMAL, 0, vect2f());
    entity->Damage(-4, DT_HEAL, 0, vect2f());
    entity->Damage(9, DT_BURN, 0, vect2f()); // refused: not heard
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.total, 3);

    {
        CCountingListener temporary(world.get());
        temporary.Register();
        EXPECT_EQ(world->GetDamageListenerCount(), 2);
    }
    EXPECT_EQ(world->GetDamageListenerCount(), 1);
}

TEST(DamageListener, AListenerLeavingDuringABroadcastNeitherSkipsNorRepeatsTheOthers)
{
    auto world = MakeHeadlessWorld();
    CCountingListener a(world.get());
    CCountingListener b(world.get());
    CCountingListener c(world.get());
    a.Register();
    b.Register();
    c.Register();
    // a removes b, which the swap-with-last removal replaces by c.
    a.leaveOnDamage = &b;
    world->BroadcastDamage(nullptr, 1, DT_NORMAL, 0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
}

TEST(DeathListener, ListsItselfForItsLifeAndADoubleEntryGoesAtOnce)
{
    auto world = MakeHeadlessWorld();
    auto listener = std::make_unique<CSilentDeathListener>(world.get());
    CSilentDeathListener other(world.get());
    world->AddDeathListener(listener.get()); // now listed twice
    EXPECT_EQ(world->GetDeathListenerCount(), 3);
    world->BroadcastDeath(1, 2);
    EXPECT_EQ(listener->calls, 2);
    listener.reset();
    EXPECT_EQ(world->GetDeathListenerCount(), 1);
    world->BroadcastDeath(1, 2);
    EXPECT_EQ(other.calls, 2);
}
