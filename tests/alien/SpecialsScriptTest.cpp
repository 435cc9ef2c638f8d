// The hive boss and the necronode as level scripts see them: their casts
// from any entity and the switches a script drives them with.

#include "AlienRig.h"

#include "alien/HiveBoss.h"
#include "alien/Necronode.h"
#include "script/LevelScriptManager.h"
#include "support/LogCapture.h"
#include "world/core/ScriptEntityRef.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

namespace
{
TEST(SpecialsScript, ScriptsCastToTheBossAndTheNodeAndThrowTheirSwitches)
{
    AlienRig rig;
    CHiveBoss* boss = rig.Add(new CHiveBoss(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CNecronode* node = rig.Add(new CNecronode(&rig.Entities(), vect2f(40.0f, 40.0f)));
    LevelScriptManager& script = LevelScriptOf(*rig.world);
    // Handed over as a plain CEntity, so the script has to go through the casts to reach the
    // boss's own methods.
    luabind::globals(script.GetState())["boss"] = static_cast<CEntity*>(boss);
    luabind::globals(script.GetState())["node"] = static_cast<CEntity*>(node);

    CLogCapture log;
    // A failed Lua assert makes LoadBuffer return false, and the captured log then supplies the
    // message. The first two asserts check that a wrong cast gives nil and not an error.
    EXPECT_TRUE(script.LoadBuffer(R"lua(
        assert(node:ToCHiveBoss() == nil, "a necronode is no boss")
        assert(boss:ToCNecronode() == nil, "the boss is no necronode")
        local b = boss:ToCHiveBoss()
        b:SetDefensiveSpawn(CHiveBoss.ST_SPITTER)
        b:SetBleeding(true)
        b:SetGodMode(true)
        b:SetDamageResistance(3.5)
        b:LockMaxHPFraction(0.25)
        local n = node:ToCNecronode()
        n:SetSpawnType(0)
        n:FillSpawnCounter()
    )lua"))
        << log.Text();
    EXPECT_EQ(boss->GetSpawnType(), CHiveBoss::ST_SPITTER);
    // The script fills only the node's counter by name; the boss's energy comes from the switches
    // thrown on it.
    EXPECT_EQ(boss->GetSpawnEnergy().GetValue(), 15000);
    EXPECT_TRUE(boss->GetIsBleeding());
    EXPECT_TRUE(boss->GetGodMode());
    EXPECT_FLOAT_EQ(boss->GetDamageResistance(), 3.5f);
    EXPECT_FLOAT_EQ(boss->GetMaxHPFraction(), 0.25f);
    EXPECT_EQ(node->GetSpawnType(), CNecronode::ST_ZOMBIE);
    EXPECT_EQ(node->GetSpawnEnergy().GetValue(), CNecronode::kFullCharge);

    // A number that names no creature sends nothing rather than something.
    boss->SetDefensiveSpawn(9);
    EXPECT_EQ(boss->GetSpawnType(), CHiveBoss::ST_NONE);
    node->SetSpawnType(-1);
    EXPECT_EQ(node->GetSpawnType(), CNecronode::ST_ZOMBIE);
}

// A script's numbers become the kinds by the API's rounding, halves to even:
// 1.5 and 2.5 both name the spitter, 0.5 the plain alien, 1.4 the brute.
TEST(SpecialsScript, SpawnTypesRoundHalvesToEven)
{
    AlienRig rig;
    CHiveBoss* boss = rig.Add(new CHiveBoss(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CNecronode* node = rig.Add(new CNecronode(&rig.Entities(), vect2f(40.0f, 40.0f)));
    LevelScriptManager& script = LevelScriptOf(*rig.world);
    luabind::globals(script.GetState())["boss"] = static_cast<CEntity*>(boss);
    luabind::globals(script.GetState())["node"] = static_cast<CEntity*>(node);
    // The numbers are kept as text because they are pasted into Lua source. They tell rounding
    // rules apart: rounding halves up would turn 2.5 into 3 and 0.5 into 1, and cutting off would
    // turn 1.5 into 1 and 2.7 into 2.
    const struct
    {
        const char* number;
        int kind;
    } cases[] = {{"1.5", CHiveBoss::ST_SPITTER},
                 {"2.5", CHiveBoss::ST_SPITTER},
                 {"0.5", CHiveBoss::ST_ZOMBIE},
                 {"1.4", CHiveBoss::ST_BRUTE},
                 {"2.7", CHiveBoss::ST_KAMI}};
    for (const auto& c : cases)
    {
        CLogCapture log;
        // Both calls go into one chunk; Lua needs no separator between statements beyond the
        // space.
        const std::string lua = std::string("boss:ToCHiveBoss():SetDefensiveSpawn(") + c.number +
                                ") node:ToCNecronode():SetSpawnType(" + c.number + ")";
        ASSERT_TRUE(script.LoadBuffer(lua.c_str())) << log.Text();
        EXPECT_EQ(static_cast<int>(boss->GetSpawnType()), c.kind) << c.number;
        // The node's kinds are a different enum, so both sides are compared as int; the two enums
        // must agree on the numbers 0 to 3 used here.
        EXPECT_EQ(static_cast<int>(node->GetSpawnType()), c.kind) << c.number;
    }
}
} // namespace
