/*
 * Exercises the index that lists entities per role by handle key, in the order they were
 * registered, and the queries built on it. The fixture adds entities to a headless world and uses
 * that world's own index, so a removal at the end of a step reaches the lists. Because the lists
 * hold keys and not pointers, an entry can outlast its entity, and expected keys have to be
 * gathered before anything is killed. Lookups and sweeps hand the listed entities to a predicate,
 * which decides what is accepted or kept.
 */
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeHealBot.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeTeleBeacon.h"
#include "world/core/EntityWorld.h"
#include "world/queries/RoleQueries.h"
#include "world/core/RoleIndex.h"
#include "world/core/WeaponType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class RoleIndexTest : public ::testing::Test
{
protected:
    // The constructor gets the world first, then the caller's arguments. The world takes the
    // entity over, so the returned pointer is good only until a step removes it.
    template <class T, class... Args> T* Add(Args&&... args)
    {
        auto* entity = new T(&EntitiesOf(*world), std::forward<Args>(args)...);
        EntitiesOf(*world).AddEntity(entity, true);
        return entity;
    }
    // Reads each key from the entity itself, so it must be called while the entities still exist.
    std::vector<int> Keys(std::initializer_list<const CEntity*> entities)
    {
        std::vector<int> keys;
        for (const CEntity* entity : entities)
            keys.push_back(entity->GetHandleKey());
        return keys;
    }

    HeadlessWorld world = MakeHeadlessWorld();
    // Refers into world, which therefore has to be declared before it: members are built in the
    // order they are declared.
    CRoleIndex& roles = EntitiesOf(*world).GetRoles();
};
} // namespace

TEST_F(RoleIndexTest, ListsKeepRegistrationOrderThroughRemovals)
{
    CTestEntity* a = Add<CTestEntity>(vect2f(10, 10));
    CTestEntity* b = Add<CTestEntity>(vect2f(20, 10));
    CTestEntity* c = Add<CTestEntity>(vect2f(30, 10));
    // The entity a goes in twice, and the order differs from that of creation, so the list can
    // only match if it follows registration.
    for (CTestEntity* entity : {c, a, b, a})
        roles.Register(ER_RAID_TARGET, entity);
    roles.Register(ER_RESPAWN_SOURCE, a);
    roles.Register(ER_RAID_TARGET, nullptr);
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET), Keys({c, a, b, a})) << "duplicates stay, null is ignored";
    EXPECT_TRUE(roles.Has(ER_RESPAWN_SOURCE, a));
    EXPECT_FALSE(roles.Has(ER_RESPAWN_SOURCE, b));

    roles.Unregister(ER_RAID_TARGET, a);
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET), Keys({c, b})) << "every entry goes, the rest keep their order";
    EXPECT_TRUE(roles.Has(ER_RESPAWN_SOURCE, a)) << "other roles keep it";

    // Removed from the world at the end of a step: gone from every role but
    // the raid targets, whose key the attack director drops (Sweep).
    const std::vector<int> raidKeys = Keys({c, b});
    c->Kill();
    a->Kill();
    // The step removes both dead entities. a had already left the raid targets, so c's key is the
    // one left behind there.
    SimulateWorld(*world, 16);
    EXPECT_TRUE(roles.IsEmpty(ER_RESPAWN_SOURCE));
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET), raidKeys);
    // GetEntities resolves the keys and leaves out those that no longer find an entity, while
    // GetKeys still shows c's.
    EXPECT_EQ(roles.GetEntities(ER_RAID_TARGET), std::vector<CEntity*>{b});
    // c is deleted now: only its key may be looked at, and a sweep drops it.
    roles.Sweep(
        ER_RAID_TARGET, [](CEntity*) { return true; }, true);
    // The predicate accepts everything, so c's entry went because its key finds nothing.
    EXPECT_EQ(roles.GetKeys(ER_RAID_TARGET), Keys({b}));
}

TEST_F(RoleIndexTest, ASweepMovesTheLastEntryIntoEachDroppedPlace)
{
    std::vector<CTestEntity*> e;
    for (int i = 0; i < 6; ++i)
        e.push_back(Add<CTestEntity>(vect2f(10.0f * static_cast<float>(i + 1), 10.0f)));
    std::vector<int> keys;
    for (CTestEntity* entity : e)
        keys.push_back(entity->GetHandleKey());
    struct Case
    {
        const char* name;
        bool recheckMoved;
        std::vector<int> refused; // indices keep turns down
        std::vector<int> expected;
        std::vector<int> seen;
    };
    // Traced for 1 and 5 refused: at place 1 the last entry, 5, moves in. With the recheck it is
    // asked at once, refused as well, and 4 takes the place, which leaves 0 4 2 3. Without it 5
    // stays there unasked and the walk goes on with 2, 3 and 4, which leaves 0 5 2 3 4.
    const Case cases[] = {
        {"nothing refused", true, {}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"the moved entry is looked at again", true, {1, 5}, {0, 4, 2, 3}, {0, 4, 2, 3}},
        {"the moved entry waits for the next walk", false, {1, 5}, {0, 5, 2, 3, 4}, {0, 2, 3, 4}},
        {"the last entry refused", true, {5}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs the same six entries; as duplicates are kept, those of the case before
        // would otherwise stay in the list.
        roles.Clear(ER_CAPTURE_POINT);
        for (CTestEntity* entity : e)
            roles.Register(ER_CAPTURE_POINT, entity);
        std::vector<int> seen;
        roles.Sweep(
            ER_CAPTURE_POINT,
            [&](CEntity* entity)
            {
                for (size_t i = 0; i < e.size(); ++i)
                {
                    if (e[i] != entity)
                        continue;
                    const bool refused =
                        std::find(c.refused.begin(), c.refused.end(), static_cast<int>(i)) != c.refused.end();
                    // Notes accepted entities alone, in the order they are asked, so an entry that
                    // was skipped or asked twice shows up against the expected list.
                    if (!refused)
                        seen.push_back(static_cast<int>(i));
                    return !refused;
                }
                return false;
            },
            c.recheckMoved);
        std::vector<int> expected;
        for (int i : c.expected)
            expected.push_back(keys[static_cast<size_t>(i)]);
        EXPECT_EQ(roles.GetKeys(ER_CAPTURE_POINT), expected);
        EXPECT_EQ(seen, c.seen);
        // Has must agree with the list. In the third case 5 would be refused but was not asked, so
        // it still counts as listed.
        for (int i : c.refused)
        {
            const bool listed = std::find(c.expected.begin(), c.expected.end(), i) != c.expected.end();
            EXPECT_EQ(roles.Has(ER_CAPTURE_POINT, e[static_cast<size_t>(i)]), listed) << i;
        }
    }
}

TEST_F(RoleIndexTest, TheNearestAcceptedWinsAndTheFirstRegisteredTakesATie)
{
    CTestEntity* right = Add<CTestEntity>(vect2f(110, 100));
    CTestEntity* left = Add<CTestEntity>(vect2f(90, 100));
    CTestEntity* far = Add<CTestEntity>(vect2f(150, 100));
    for (CTestEntity* entity : {far, right, left})
        roles.Register(ER_RAID_TARGET, entity);
    const vect2f from(100, 100);
    // right and left are both 10 away and far is 50. right wins the tie because it was registered
    // before left, although far stands first in the list.
    EXPECT_EQ(roles.FindNearest(ER_RAID_TARGET, from), right);
    EXPECT_EQ(roles.FindNearest(ER_RAID_TARGET, from, [&](CEntity* e) { return e != right; }), left);
    EXPECT_EQ(roles.FindNearest(ER_RAID_TARGET, from, [&](CEntity* e) { return e == far; }), far);
    EXPECT_EQ(roles.FindNearest(ER_RAID_TARGET, from, [](CEntity*) { return false; }), nullptr);
    // Nothing was registered for this role, so there is nothing to find.
    EXPECT_EQ(roles.FindNearest(ER_BUNKER, from), nullptr);
}

TEST_F(RoleIndexTest, BunkersAndBeaconsServeOnlyWhenTheyCan)
{
    const vect2f from(100, 100);
    auto* unfinished = Add<CFakeHumanBuilding>(vect2f(101, 100), "Bunker");
    auto* enemy = Add<CFakeHumanBuilding>(vect2f(102, 100), "Bunker");
    enemy->status = CFakeHumanBuilding::COMPLETE;
    enemy->SetTeam(TEAM_RED);
    auto* bunker = Add<CFakeHumanBuilding>(vect2f(140, 100), "Bunker");
    bunker->status = CFakeHumanBuilding::COMPLETE;
    for (CEntity* entity :
         {static_cast<CEntity*>(unfinished), static_cast<CEntity*>(enemy), static_cast<CEntity*>(bunker)})
        roles.Register(ER_BUNKER, entity);
    // The unfinished bunker is 1 away and the red one 2, so the bunker at 40 is found only if both
    // nearer ones are passed over.
    EXPECT_EQ(FindNearestBunker(EntitiesOf(*world).GetRoles(), from), bunker);

    auto* busy = Add<CFakeTeleBeacon>(vect2f(103, 100));
    busy->ready = false;
    auto* ruined = Add<CFakeTeleBeacon>(vect2f(104, 100));
    ruined->status = CFakeHumanBuilding::RUINED;
    auto* ready = Add<CFakeTeleBeacon>(vect2f(130, 100));
    for (CEntity* entity :
         {static_cast<CEntity*>(busy), static_cast<CEntity*>(ruined), static_cast<CEntity*>(ready)})
        roles.Register(ER_TELE_BEACON, entity);
    // Kind 0 takes any usable beacon without asking it to serve; a weapon
    // type asks each usable one for that kind.
    EXPECT_EQ(FindNearestTeleBeacon(EntitiesOf(*world).GetRoles(), from, 0), busy);
    EXPECT_TRUE(busy->kindsAsked.empty());
    // busy, 3 away, is asked and cannot serve; ruined, 4 away, is not asked at all; so the beacon
    // at 30 is the answer.
    EXPECT_EQ(FindNearestTeleBeacon(EntitiesOf(*world).GetRoles(), from, WT_SNIPERRIFLE), ready);
    EXPECT_EQ(busy->kindsAsked, std::vector<int>{WT_SNIPERRIFLE});
    EXPECT_TRUE(ruined->kindsAsked.empty()) << "a ruin is not usable";
}

TEST_F(RoleIndexTest, AHealBotSourceTakesOnlyItsOwnBotsAlong)
{
    CTestEntity* medic = Add<CTestEntity>(vect2f(50, 50));
    CTestEntity* bunker = Add<CTestEntity>(vect2f(60, 50));
    auto* first = Add<CFakeHealBot>(medic);
    auto* other = Add<CFakeHealBot>(bunker);
    auto* second = Add<CFakeHealBot>(medic);
    for (CEntity* bot :
         {static_cast<CEntity*>(first), static_cast<CEntity*>(other), static_cast<CEntity*>(second)})
        roles.Register(ER_HEAL_BOT, bot);
    // The other source's bot is registered between the medic's two, so the call has to pass over
    // it and still reach the second.
    KillHealBotsOf(roles, medic);
    EXPECT_TRUE(first->GetIsDead());
    EXPECT_TRUE(second->GetIsDead());
    EXPECT_FALSE(other->GetIsDead());
}
