// The registry of script entity types: what it refuses, and that a type's
// maker gets the script's order as given.

#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "world/core/EntityWorld.h"
#include "world/core/ScriptEntityTypes.h"

#include <gtest/gtest.h>

namespace
{
// Checks the registry's bookkeeping and its calls to makers separately. The first test registers,
// doubles and removes types with this maker, whose null result never matters because nothing is
// created there. The second registers a maker that records its order, then creates with and
// without a world.
CEntity* MakeNothing(const ScriptEntityOrder&)
{
    return nullptr;
}

TEST(ScriptEntityTypes, RefusesNamelessMakerlessAndDoubledTypes)
{
    CScriptEntityTypes types;
    CLogCapture log;
    EXPECT_TRUE(types.Register("Marine", &MakeNothing));
    EXPECT_FALSE(types.Register("Marine", &MakeNothing)) << "two folders claiming one type";
    EXPECT_FALSE(types.Register("", &MakeNothing));
    EXPECT_FALSE(types.Register("Crate", nullptr));
    // One log entry for each refusal: the doubled name, the empty name and the null maker. The
    // accepted first registration adds none.
    EXPECT_EQ(log.Count("CScriptEntityTypes"), 3) << log.Text();
    // The refused double leaves the first registration standing.
    EXPECT_TRUE(types.IsRegistered("Marine"));
    EXPECT_FALSE(types.IsRegistered("Crate"));
    types.Unregister("Marine");
    EXPECT_FALSE(types.IsRegistered("Marine"));
}

TEST(ScriptEntityTypes, TheMakerGetsTheOrderAndNothingRunsWithoutAWorld)
{
    CScriptEntityTypes types;
    ScriptEntityOrder seen;
    int calls = 0;
    types.Register("Probe",
                   [&](const ScriptEntityOrder& order) -> CEntity*
                   {
                       seen = order;
                       ++calls;
                       return nullptr;
                   });
    ScriptEntityOrder order;
    order.name = "Named";
    order.position = vect2f(3.0f, 4.0f);
    order.value = 7.0f;
    // The order's world is still unset here, so the maker must not be reached.
    types.Create("Probe", order);
    EXPECT_EQ(calls, 0) << "an order without a world makes nothing";

    HeadlessWorld world = MakeHeadlessWorld();
    order.world = &EntitiesOf(*world);
    types.Create("Probe", order);
    // Differs from the registered name only in case, so the count stays at 1.
    types.Create("probe", order);
    ASSERT_EQ(calls, 1) << "names are exact";
    EXPECT_EQ(seen.name, "Named");
    EXPECT_EQ(seen.position, vect2f(3.0f, 4.0f));
    EXPECT_EQ(seen.value, 7.0f);
    EXPECT_EQ(types.CreateSpawnerAttack(*order.world, vect2f(), vect2f()), nullptr) << "no spawner maker";
}
} // namespace
