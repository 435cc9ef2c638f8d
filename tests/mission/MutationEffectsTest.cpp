#include "mission/MutationWorld.h"
#include "mission/SpawnerEffects.h"
#include "human/Human.h"
#include "world/core/WeaponType.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "world/core/EntityFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const char* const kEffectClasses[] = {"CTowerSpawnerEffect", "CBurrowingHiveEffect",
                                      "CHardpointSpawnerEffect", "CNecronodeSpawnerEffect",
                                      "CMarineSpawnerEffect"};

// Makers that record the class and variant each effect was made as, then
// make the game's own effect, so that one of a kind is counted by its class
// as in the game. A class the process already registered (an earlier test of
// the same run) keeps its own maker; the count of new entities holds for both.
class EffectMakers
{
public:
    EffectMakers()
    {
        RegisterSpawnerEffectClasses(m_effects);
        CEntityFactory& factory = CEntityFactory::GetInstance();
        for (const char* className : kEffectClasses)
        {
            if (factory.IsRegistered(className))
                continue;
            factory.Register(className,
                             [this, className](const EntitySpawn& spawn) -> CEntity*
                             {
                                 made.push_back(std::string(className) + ":" + std::to_string(spawn.variant));
                                 return m_effects.Create(className, spawn);
                             });
            m_registered.push_back(className);
        }
    }
    ~EffectMakers()
    {
        for (const char* className : m_registered)
            CEntityFactory::GetInstance().Unregister(className);
    }
    bool AllStandIns() const
    {
        return m_registered.size() == sizeof(kEffectClasses) / sizeof(kEffectClasses[0]);
    }

    std::vector<std::string> made;

private:
    CEntityFactory m_effects;
    std::vector<const char*> m_registered;
};

class MutationEffectsTest : public ::testing::Test
{
protected:
    size_t EntityCount() const
    {
        return EntityListOf(*level.world).size() + PendingEntitiesOf(*level.world).size();
    }

    EffectMakers makers;
    MutationWorld level;
    CMutationManager& mutations = level.Mutations();
};
} // namespace

TEST_F(MutationEffectsTest, EachEffectMutationMakesItsEntityOnce)
{
    struct Case
    {
        int mutation;
        const char* made;
    };
    const Case cases[] = {
        {ZU_SPAWNER_SPECIAL, "CTowerSpawnerEffect:0"},
        {ZU_TAKEOVER_SPECIAL, "CBurrowingHiveEffect:0"},
        {ZU_HARDPOINT, "CHardpointSpawnerEffect:0"},
        {ZU_HARDPOINT_MIMIC, "CHardpointSpawnerEffect:1"},
        {ZU_HARDPOINT_GUARDS, "CHardpointSpawnerEffect:2"},
        {ZU_NECRONODE, "CNecronodeSpawnerEffect:0"},
        {ZU_CLONES, "CMarineSpawnerEffect:0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetMutationName(c.mutation));
        const size_t before = EntityCount();
        makers.made.clear();
        // The new effect is still pending when the mutation comes back within
        // the same step; it counts all the same.
        mutations.ActivateMutation(c.mutation, false);
        mutations.DeactivateMutation(c.mutation, false);
        mutations.ActivateMutation(c.mutation, false);
        EXPECT_EQ(EntityCount(), before + 1);
        if (makers.AllStandIns())
        {
            EXPECT_EQ(makers.made, (std::vector<std::string>{c.made}));
        }
    }

    // Once merged, a deactivated and reactivated mutation still finds its effect.
    MergePendingEntitiesOf(*level.world);
    const size_t merged = EntityCount();
    mutations.DeactivateMutation(ZU_CLONES, false);
    mutations.ActivateMutation(ZU_CLONES, false);
    EXPECT_EQ(EntityCount(), merged);
}

// An effect is one of a kind by its class: one a level placed itself is the
// one the mutation would have made, and a hardpoint spawner of one outpost
// kind does not stand in for another.
TEST_F(MutationEffectsTest, AnEffectTheLevelPlacedIsTheOneOfItsClass)
{
    IEntityWorld& entities = EntitiesOf(*level.world);
    entities.AddEntity(new CTowerSpawnerEffect(&entities), false);
    entities.AddEntity(new CHardpointSpawnerEffect<0>(&entities), false);
    MergePendingEntitiesOf(*level.world);
    const size_t before = EntityCount();
    makers.made.clear();

    mutations.ActivateMutation(ZU_SPAWNER_SPECIAL, false);
    mutations.ActivateMutation(ZU_HARDPOINT, false);
    EXPECT_EQ(EntityCount(), before);
    mutations.ActivateMutation(ZU_HARDPOINT_MIMIC, false);
    EXPECT_EQ(EntityCount(), before + 1);
    EXPECT_EQ(GetMissionHost(*level.world).CountEntitiesOfType<CHardpointSpawnerEffect<1>>(), 1);
    EXPECT_EQ(GetMissionHost(*level.world).CountEntitiesOfType<CBaseSpawnerEffect>(), 3);
}

TEST_F(MutationEffectsTest, OtherMutationsMakeNothing)
{
    const size_t before = EntityCount();
    for (int mutation : {ZU_RUST, ZU_SPAWN_SPITTERS, ZU_MIMICRY})
        mutations.ActivateMutation(mutation, false);
    EXPECT_EQ(EntityCount(), before);
    EXPECT_TRUE(makers.made.empty());
}

TEST_F(MutationEffectsTest, AnEffectClassNobodyMadeIsLoggedAndTheMutationStillComesIntoForce)
{
    if (!makers.AllStandIns())
        GTEST_SKIP() << "the game has its own effect classes";
    CEntityFactory::GetInstance().Unregister("CNecronodeSpawnerEffect");
    CLogCapture log;
    mutations.ActivateMutation(ZU_NECRONODE, true);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_NECRONODE));
    EXPECT_TRUE(log.Contains("no \"CNecronodeSpawnerEffect\" to make"));
    EXPECT_EQ(level.announcements->lines, (std::vector<std::string>{"Mutation\nPROTOHIVES"}));
}

TEST_F(MutationEffectsTest, AssassinsRunTheHuntersScriptOnEveryActivation)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    // One officer among the squad's riflemen.
    IEntityWorld& entities = EntitiesOf(*level.world);
    auto* officer = new CHuman(&entities, vect2f(100.0f, 100.0f));
    officer->SetWeaponType(WT_OFFICER);
    officer->SetGodMode(true);
    entities.AddEntity(officer, true);
    entities.AddEntity(new CHuman(&entities, vect2f(104.0f, 100.0f)), true);
    CLogCapture log;
    mutations.ActivateMutation(ZU_MARTYRDOM, false);
    mutations.DeactivateMutation(ZU_MARTYRDOM, false);
    mutations.ActivateMutation(ZU_MARTYRDOM, false);
    EXPECT_FALSE(log.Contains("cannot read")) << log.Text();

    // Half a minute of play later, each of the two runs sends a team of
    // three after the officer and warns (the notice reaches the log: this
    // HUD has no notice list).
    for (int step = 0; step < 300; ++step)
        StepWorld(*level.world, 100);
    EXPECT_EQ(log.Count("hunters.lua: hunt 1, 3 hunters after 1 officers"), 2) << log.Text();
    EXPECT_EQ(log.Count("Notice (urgent): Assassins are hunting your officers"), 2);
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
    // Each clone of a team goes for the officer.
    StepWorld(*level.world, 100);
    int clones = 0;
    for (CEntity* entity : EntityListOf(*level.world))
        if (auto* marine = dynamic_cast<CHuman*>(entity); marine && marine->GetIsInfested())
        {
            ++clones;
            EXPECT_EQ(marine->GetFocusTarget(), officer);
            EXPECT_EQ(marine->GetTeammates().size(), 2u);
        }
    EXPECT_EQ(clones, 6);
}

TEST_F(MutationEffectsTest, AssassinsFindNoOneToHuntWithoutOfficers)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    IEntityWorld& entities = EntitiesOf(*level.world);
    entities.AddEntity(new CHuman(&entities, vect2f(100.0f, 100.0f)), true);
    CLogCapture log;
    mutations.ActivateMutation(ZU_MARTYRDOM, false);
    for (int step = 0; step < 300; ++step)
        StepWorld(*level.world, 100);
    EXPECT_FALSE(log.Contains("Assassins are hunting")) << log.Text();
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}
