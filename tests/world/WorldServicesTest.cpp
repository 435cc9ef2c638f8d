/*
 * Checks where a world's services come from and how long they live. Makers registered for the
 * whole process run first, then the set-up passed to MakeHeadlessWorld, and only then are the
 * launch parameters read, so the level works with whatever was put in last. A service given with
 * Emplace belongs to the world and is deleted after its entities, while one given with Attach
 * stays with the test. Because the list of makers outlives a single test, a test's own maker is
 * registered through a scope object that takes it out again.
 */
#include "engine/ParamMap.h"
#include "support/GameClasses.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeStatManager.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"
#include "world/level/GameWorld.h"
#include "world/level/ServiceMakers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Service makers of the process for one test. The game's own makers are
// registered first, so the test's maker runs after them (its service wins)
// and leaves with the scope without taking theirs along.
class CServiceMakerScope
{
public:
    // The count is taken in the initialiser, before the body adds the test's maker. With n makers
    // of the game the list grows to n + 1, and cutting it back to n removes just the test's own.
    explicit CServiceMakerScope(CServiceMakers::Maker maker) : m_countBefore(GameMakerCount())
    {
        CServiceMakers::GetInstance().Register(std::move(maker));
    }
    // Everything registered after the count was taken is dropped, so scopes that overlap have to
    // end in the reverse order of their start.
    ~CServiceMakerScope() { CServiceMakers::GetInstance().DropAfter(m_countBefore); }

private:
    static std::size_t GameMakerCount()
    {
        // This has to come before the count: makers of the game registered later would lie behind
        // it and be dropped with the test's. Repeated calls add nothing, so a test may have called
        // it already.
        UseGameClasses();
        return CServiceMakers::GetInstance().GetCount();
    }

    std::size_t m_countBefore;
};

// A statistics manager that writes its life and its changes to the test's log.
class CLoggingStats : public CFakeStatManager
{
public:
    // The log is held by reference and the destructor still writes to it, so it has to be declared
    // before the world that owns this manager.
    explicit CLoggingStats(std::vector<std::string>& log) : m_log(log) {}
    ~CLoggingStats() override { m_log.push_back("stats gone"); }
    void ChangeStat(int statistic, float delta) override
    {
        m_log.push_back("stat " + std::to_string(statistic));
        CFakeStatManager::ChangeStat(statistic, delta);
    }

private:
    std::vector<std::string>& m_log;
};

// An entity that records a statistic as it is deleted.
class CCountedOnDeath : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    // Runs while the world is deleting its entities, so the world must still be able to reach its
    // statistics manager at that point.
    ~CCountedOnDeath() override { m_world->ChangeStat(ST_KILLED_TOWERS, 1.0f); }
};
} // namespace

TEST(WorldServices, FactoryMakersThenTheSetUpFillThemBeforeTheLaunchParametersAreRead)
{
    std::vector<std::string> order;
    CFakeMarineUpgradeManager* made = nullptr;
    CServiceMakerScope maker(
        [&](CGameWorld&, CWorldServices& services)
        {
            order.push_back("maker");
            // Emplace takes the ownership and returns a reference. The address is kept only to
            // check that later look-ups find this same object.
            made = &services.Emplace<IMarineUpgradeManager>(std::make_unique<CFakeMarineUpgradeManager>());
        });
    CParamMap params;
    params.SetParam("UnlockUpgrade:MU_SNIPER", "Yes");
    auto world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, params,
                                   [&](CGameWorld&, CWorldServices& services)
                                   {
                                       order.push_back("set-up");
                                       EXPECT_EQ(services.Find<IMarineUpgradeManager>(), made);
                                   });
    EXPECT_EQ(order, (std::vector<std::string>{"maker", "set-up"}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(world->GetServices().Find<IMarineUpgradeManager>(), made);
    // The unlock was recorded by the maker's manager, so the launch parameter was read after the
    // service was in place. Read any earlier, it would have found another manager or none.
    EXPECT_EQ(made->levelStart, std::vector<std::string>{"unlock MU_SNIPER"});
}

// A test's own maker leaves with its scope; the game's makers registered
// before it stay, so later worlds of the same test program still get the
// mission end and the aliens' attack director.
TEST(WorldServices, ATestsMakerLeavesTheGamesMakersInPlace)
{
    UseGameClasses();
    const std::size_t gameMakers = CServiceMakers::GetInstance().GetCount();
    ASSERT_GT(gameMakers, 0u);
    {
        CServiceMakerScope maker([](CGameWorld&, CWorldServices&) {});
        EXPECT_EQ(CServiceMakers::GetInstance().GetCount(), gameMakers + 1);
    }
    EXPECT_EQ(CServiceMakers::GetInstance().GetCount(), gameMakers);
    auto world = MakeHeadlessWorld();
    EXPECT_NE(world->GetServices().Find<IMissionEnd>(), nullptr);
    EXPECT_NE(world->GetServices().Find<IAttackDirector>(), nullptr);
}

TEST(WorldServices, AMissingServiceIsNullAndItsPartIsSkipped)
{
    // The game makes these services; the set-up takes them out again.
    auto world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                   AllOf({Attach<IStatManager, IStatManager>(nullptr),
                                          Attach<IMutationManager, IMutationManager>(nullptr),
                                          Attach<IMarineUpgradeManager, IMarineUpgradeManager>(nullptr)}));
    // Attaching null removes the game's service instead of leaving it in place. The second type of
    // Attach is written out there because it cannot be deduced from nullptr.
    const CWorldServices& services = world->GetServices();
    EXPECT_EQ(services.Find<IStatManager>(), nullptr);
    EXPECT_EQ(services.Find<IMutationManager>(), nullptr);
    // With no manager to keep it, the change is dropped without an error, and the statistic reads
    // as 0 instead of 3.
    world->ChangeStat(ST_KILLED_TOWERS, 3.0f);
    EXPECT_EQ(world->GetStat(ST_KILLED_TOWERS), 0.0f);
    EXPECT_FALSE(world->GetIsUpgradeActive(0));
}

TEST(WorldServices, AnOwnedServiceOutlivesTheEntitiesThatUseIt)
{
    std::vector<std::string> log;
    {
        auto world =
            MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                              [&log](CGameWorld&, CWorldServices& services)
                              { services.Emplace<IStatManager>(std::make_unique<CLoggingStats>(log)); });
        // The world deletes the entity when the block ends, and that deletion triggers the change
        // of the statistic.
        world->AddEntity(new CCountedOnDeath(world.get()), false);
    }
    // The order is the point: the entity's last change comes before the manager's end. If the
    // services went first, the entity's destructor would call a deleted manager.
    EXPECT_EQ(log, (std::vector<std::string>{"stat " + std::to_string(ST_KILLED_TOWERS), "stats gone"}));
}

TEST(WorldServices, AnAttachedServiceStaysTheTestsAndAnEmplacedOneReplacesIt)
{
    // Declared outside the block, so that it outlives the world that only borrows it.
    CFakeStatManager kept;
    std::vector<std::string> log;
    {
        auto world = MakeHeadlessWorld(
            200.0f, 200.0f, nullptr, CParamMap(),
            AllOf({Attach<IStatManager>(&kept), [&log](CGameWorld&, CWorldServices& services)
                   {
                       // The set-ups in AllOf run in the order listed, so the attached manager is
                       // already found here when the next line replaces it.
                       EXPECT_NE(services.Find<IStatManager>(), nullptr);
                       services.Emplace<IStatManager>(std::make_unique<CLoggingStats>(log));
                   }}));
        // This change goes to the emplaced manager, which is why the attached one must still be
        // empty afterwards.
        world->ChangeStat(ST_KILLED_HIVES, 1.0f);
    }
    EXPECT_TRUE(kept.values.empty()) << "replaced before the level";
    // The emplaced manager is deleted along with the world, so its end is the last entry, after
    // the change of the statistic.
    EXPECT_EQ(log.back(), "stats gone");
}
