/*
 * Runs one set of typed tests over two implementations of IMutationManager. Each holder struct
 * owns what its manager needs and gives it out through Get(), so the test bodies see only the
 * interface. GoogleTest builds a new fixture, and with it a new holder, for each test.
 */
#include "mission/MutationWorld.h"
#include "support/fakes/FakeMutationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// What every mutation manager owes the world, its entities and the level
// scripts, run over the stand-in the world's tests use and the game's own.
namespace
{
struct FakeManager
{
    IMutationManager& Get() { return fake; }
    CFakeMutationManager fake;
};

struct RealManager
{
    IMutationManager& Get() { return level.Mutations(); }
    MutationWorld level;
};

template <class Manager> class MutationManagerContract : public ::testing::Test
{
protected:
    // Declared before mutations, whose initialiser calls Get() on it.
    Manager manager;
    IMutationManager& mutations = manager.Get();
};

using Managers = ::testing::Types<FakeManager, RealManager>;
TYPED_TEST_SUITE(MutationManagerContract, Managers);
} // namespace

TYPED_TEST(MutationManagerContract, AMutationIsInForceFromActivationToDeactivation)
{
    // The fixture is a template, so its members are found only through this->.
    IMutationManager& mutations = this->mutations;
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
    mutations.ActivateMutationByName("ZU_RUST", false);
    EXPECT_TRUE(mutations.IsMutationActive(ZU_RUST));
    EXPECT_FALSE(mutations.IsMutationActive(ZU_CLONES));
    mutations.DeactivateMutation(ZU_RUST, false);
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
}

TYPED_TEST(MutationManagerContract, NamesThatAreNoMutationBringNothingIntoForce)
{
    IMutationManager& mutations = this->mutations;
    mutations.ActivateMutationByName("ZU_NONE", true);
    // Names match by exact case: the lower-case form does not reach ZU_RUST.
    mutations.ActivateMutationByName("zu_rust", true);
    EXPECT_FALSE(mutations.IsMutationActive(ZU_NONE));
    EXPECT_FALSE(mutations.IsMutationActive(ZU_RUST));
}

TYPED_TEST(MutationManagerContract, OnlyANewRecordOfPointsHeldCounts)
{
    IMutationManager& mutations = this->mutations;
    struct Step
    {
        bool captured;
        bool record;
        int held;
        int best;
        bool below;
    };
    // The held count moves by one each step, and a record needs it to pass the best. After 1, 2
    // and a loss back to 1, regaining 2 only equals the best and is no record, while 3 beats it.
    const Step steps[] = {
        {true, true, 1, 1, false},  {true, true, 2, 2, false}, {false, false, 1, 2, true},
        {true, false, 2, 2, false}, {true, true, 3, 3, false}, {false, false, 2, 3, true},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(mutations.OnPointCountChanged(s.captured), s.record);
        EXPECT_EQ(mutations.GetPointsHeld(), s.held);
        EXPECT_EQ(mutations.GetMaxPointsHeld(), s.best);
        EXPECT_EQ(mutations.GetIsBelowRecord(), s.below);
    }
}

TYPED_TEST(MutationManagerContract, ALossBeforeAnyRecordGoesBelowZeroWithoutARecord)
{
    IMutationManager& mutations = this->mutations;
    // The first loss takes the held count from 0 to -1 while the best stays 0, so it reads as
    // below the record.
    EXPECT_FALSE(mutations.OnPointCountChanged(false));
    EXPECT_EQ(mutations.GetPointsHeld(), -1);
    EXPECT_EQ(mutations.GetMaxPointsHeld(), 0);
    EXPECT_TRUE(mutations.GetIsBelowRecord());
}
