// The bulwark as level scripts see it: its cast from any entity and its
// chaining setters.

#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "script/LevelScriptManager.h"
#include "support/LogCapture.h"
#include "world/core/ScriptEntityRef.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

namespace
{
TEST(BulwarkScript, ScriptsCastToItAndChainItsSetters)
{
    AlienRig rig;
    CBulwark* wall = rig.Add(new CBulwark(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* owner = rig.Add(new CTestEntity(&rig.Entities(), vect2f(60.0f, 60.0f)));
    CTestEntity* plain = rig.Add(new CTestEntity(&rig.Entities(), vect2f(140.0f, 140.0f)));
    LevelScriptManager& script = LevelScriptOf(*rig.world);
    // All three globals are handed over as CEntity pointers, so the script has to go through
    // ToCBulwark to reach the setters.
    luabind::globals(script.GetState())["wall"] = static_cast<CEntity*>(wall);
    luabind::globals(script.GetState())["owner"] = static_cast<CEntity*>(owner);
    luabind::globals(script.GetState())["plain"] = static_cast<CEntity*>(plain);

    CLogCapture log;
    // A failed Lua assert raises an error, which the test expects to come back as a false result,
    // with the captured log as the message.
    EXPECT_TRUE(script.LoadBuffer(R"lua(
        assert(plain:ToCBulwark() == nil, "a plain entity is no bulwark")
        local b = wall:ToCBulwark()
        assert(b ~= nil, "the cast of a bulwark")
        local same = b:SetDuration(0):SetStrength(0.5):SetOverUnder(true):SetOwner(owner)
        assert(same:GetId() == wall:GetId(), "each setter gives the bulwark back")
    )lua"))
        << log.Text();
    // A duration of 0 leaves the timer without a span, which makes the wall permanent.
    EXPECT_EQ(wall->GetLifeTimer().GetMaximum(), 0);
    EXPECT_EQ(wall->GetMaxHitPoints(), CBulwark::kFullStrengthHitPoints / 2);
    // 12 is the layer SetOverUnder(true) selects; false would give 5.
    EXPECT_EQ(wall->GetDrawLayer(), 12);
    EXPECT_EQ(wall->GetOwnerKey(), owner->GetHandleKey());

    // The duration rounds as the API's integers do: halves to even.
    const struct
    {
        // Kept as text so that Lua itself parses the fraction.
        const char* ms;
        // The ties part the rules: rounding halves up would turn 2.5 into 3, and truncating would
        // turn 3.5 into 3.
        int rounded;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"2.7", 3}, {"1000.4", 1000}};
    for (const auto& c : cases)
    {
        // The global set above is still there, so each pass overwrites the last duration; a failed
        // call must stop here, or the check below would read the old one.
        ASSERT_TRUE(script.LoadBuffer((std::string("wall:ToCBulwark():SetDuration(") + c.ms + ")").c_str()))
            << log.Text();
        EXPECT_EQ(wall->GetLifeTimer().GetMaximum(), c.rounded) << c.ms;
    }
}
} // namespace
