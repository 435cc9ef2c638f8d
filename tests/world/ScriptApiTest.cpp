// The level script API as scripts see it: Lua run through the world's level
// script manager on a headless world, each binding with good and bad
// arguments.

#include "support/fakes/FakeDialogueManager.h"
#include "support/fakes/FakeGameStateHost.h"
#include "WorldTestSupport.h"

#include "audio/AudioEngine.h"
#include "effects/AnimationEffect.h"
#include "effects/GroundDecal.h"
#include "engine/FileHashChecker.h"
#include "engine/LuaTable.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "human/HumanBuilding.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "world/contracts/DisplayedTextOwner.h"
#include "map/VectorMap.h"
#include "platform/SteamAchievements.h"
#include "script/LevelScriptManager.h"
#include "script/ScriptLibraries.h"
#include "support/AliasScope.h"
#include "support/GameClasses.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/LuaChecks.h"
#include "support/TempDir.h"
#include "world/arranger/EntityArranger.h"
#include "world/level/GameWorld.h"
#include "world/core/ScriptEntityRef.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>
#include <boost/filesystem/operations.hpp>
#include <luabind/luabind.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

// Gives each test a headless world of its own with the Lua check functions already loaded. All
// chunks of a test share that world's Lua state, so globals set by one chunk or from C++ are there
// for the next, and nothing carries over to another test's state.
class ScriptApiTest : public ::testing::Test
{
protected:
    ScriptApiTest() : world(MakeHeadlessWorld(200.0f, 200.0f))
    {
        world->GetCamera().SetMousePosition(640, 360);
        // The chunks call expect, near and fails as globals, so the checks must be loaded before
        // the first Run. It is an EXPECT because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(Script().LoadBuffer(kLuaChecks));
    }

    LevelScriptManager& Script() { return world->GetLevelScriptManager(); }
    // The state belongs to the world's script manager, so a global written through L() is the one
    // that Run's chunks read.
    lua_State* L() { return Script().GetState(); }

    // Runs a chunk of test Lua; its failed checks come back as the log line.
    void Run(const std::string& lua)
    {
        // The capture has to exist before the chunk runs: LoadBuffer answers just true or false,
        // and the reason for a failure is in the log.
        CLogCapture log;
        EXPECT_TRUE(Script().LoadBuffer(lua.c_str())) << log.Text();
    }

    template <class T> T* Add(T* entity)
    {
        // Merging at once puts the entity into the world before any chunk runs. It also empties
        // the pending list, so what a test later finds there was made by its script.
        world->AddEntity(entity, false);
        world->MergePendingEntities();
        return entity;
    }

    HeadlessWorld world;
};

// --- the state: libraries and sandbox --------------------------------------------------

TEST_F(ScriptApiTest, OnlyTheLanguageLibrariesAreOpen)
{
    // A refused load returns nil and a message; as the call is not the last argument, just the nil
    // reaches expect. loadstring is checked only where the Lua version still has it. The last
    // check matters as much as the others: without it, a load that refused everything would pass
    // too.
    Run(R"lua(
        for _, name in ipairs({ "string", "math", "table", "coroutine", "pcall", "load" }) do
            expect(_G[name] ~= nil, true, name)
        end
        for _, name in ipairs({ "io", "os", "package", "require", "debug", "dofile", "loadfile",
                                "module" }) do
            expect(_G[name], nil, name)
        end
        -- Compiled chunks could do what source cannot: only text loads.
        local chunk = string.dump(function() return 1 end)
        expect(load(chunk), nil, "load of bytecode")
        expect(load(chunk, "chunk", "b"), nil, "load of bytecode, asked for")
        if loadstring then
            expect(loadstring(chunk), nil, "loadstring of bytecode")
        end
        expect(load("return 2")(), 2, "load of text")
    )lua");
}

// --- globals ----------------------------------------------------------------------------------

TEST_F(ScriptApiTest, GlobalFunctionsGiveTheirValues)
{
    // The points (0, 0) and (3, 4) are exactly 5 apart, so the first IsDistLess shows that the
    // comparison is strict. Ranges with equal ends, and the chances 1 and 0, leave one possible
    // result, so random functions can be checked without fixing a seed. The same trick shows how
    // each bound is rounded.
    Run(R"lua(
        expect(GetPlayerTeam(), Entity_TeamId.TEAM_BLUE, "GetPlayerTeam")
        local a, b = vect2f(0, 0), vect2f(3, 4)
        expect(IsDistLess(a, b, 5), false, "exactly the distance")
        expect(IsDistLess(a, b, 5.001), true, "just beyond it")
        local inf = MakeInfinite()
        expect(inf.x == math.huge and inf.y == math.huge, true, "MakeInfinite")
        expect(inf:GetIsInfinite(), true, "GetIsInfinite")
        local p = MakePolar(2, math.pi / 2)
        near(p.x, 0, "MakePolar x")
        near(p.y, 2, "MakePolar y")
        for i = 1, 20 do
            expect(GetRandomRangeInt(3, 3), 3, "GetRandomRangeInt(3, 3)")
            expect(GetRandomRange(1, 1), 1, "GetRandomRange(1, 1)")
            expect(GetRandomBool(1), true, "GetRandomBool(1)")
            expect(GetRandomBool(0), false, "GetRandomBool(0)")
        end
        -- Integers round to the nearest, halves to even.
        expect(GetRandomRangeInt(2.5, 2.5), 2, "2.5")
        expect(GetRandomRangeInt(2.7, 2.7), 3, "2.7")
        expect(GetRandomRangeInt(3.5, 3.5), 4, "3.5")
    )lua");
}

// Scripts written for the game know its clock only through their update
// callbacks' steps: the world offers no game time of its own.
TEST_F(ScriptApiTest, TheWorldOffersNoGameTime)
{
    // The second check shows that bound methods are found under the class by name, so the nil
    // above it means that GetGameTime is absent and not that the lookup failed.
    Run(R"lua(
        expect(GameWorld.GetGameTime, nil, "GetGameTime")
        expect(GameWorld.GetIsGameOver ~= nil, true, "GetIsGameOver")
    )lua");
}

TEST_F(ScriptApiTest, RandomFunctionsDrawFromTheSimulationGenerator)
{
    // The expected values are drawn in C++ first, then the generator is put back to the same seed
    // for the script. The results can match only if the bindings use this generator, draw as often
    // per call, and are called in the same order: integer, float, bool. A change to one sequence
    // has to be made in the other.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(4242u);
    const int expectedInt = random.GetRangeInt(1, 1000);
    const float expectedFloat = random.GetRange(-5.0f, 5.0f);
    const bool expectedBool = random.GetBool(0.5f);
    random.Seed(4242u);
    Run("drawnInt = GetRandomRangeInt(1, 1000) drawnFloat = GetRandomRange(-5, 5) drawnBool = "
        "GetRandomBool(0.5)");
    const luabind::object globals = Script().GetGlobals();
    EXPECT_EQ(luabind::object_cast<int>(globals["drawnInt"]), expectedInt);
    EXPECT_FLOAT_EQ(luabind::object_cast<float>(globals["drawnFloat"]), expectedFloat);
    EXPECT_EQ(luabind::object_cast<bool>(globals["drawnBool"]), expectedBool);
}

TEST_F(ScriptApiTest, LogWritesTheTextAsALine)
{
    CLogCapture log;
    // Loaded directly and not through Run, whose capture is a local that the test could not look
    // into afterwards.
    ASSERT_TRUE(Script().LoadBuffer("Log('the west nest is awake')"));
    EXPECT_TRUE(log.Contains("the west nest is awake"));
}

// --- vect2f --------------------------------------------------------------------------------------

TEST_F(ScriptApiTest, VectorsChangeInPlaceAndCopiesStayApart)
{
    // Normalize turns (3, 4) into about (0.6, 0.8) in place and returns a copy, so setting
    // returned.x to 100 leaves v.x near 0.6. Each table row starts from a fresh (1, 2) and checks
    // both the changed vector and the returned one. Rotate90(true) is the clockwise turn.
    // Rotate(vect2f(0, 5)) is a quarter turn without scaling, since the direction's length 5 is
    // taken out. Floor goes towards minus infinity: -1.5 becomes -2.
    Run(R"lua(
        local v = vect2f(3, 4)
        local copy = vect2f(v)
        local returned = v:Normalize()
        -- The fast inverse square root is good to a few parts in a thousand.
        near(v:Length(), 1, "normalised in place", 0.005)
        near(copy:Length(), 5, "the copy keeps its length")
        returned.x = 100
        near(v.x, 0.6, "the returned vector is a copy", 0.005)
        expect(vect2f().x == 0 and vect2f().y == 0, true, "default constructor")

        local cases = {
            { "Rotate90CCW", function(w) return w:Rotate90CCW() end, -2, 1 },
            { "Rotate90CW", function(w) return w:Rotate90CW() end, 2, -1 },
            { "Rotate90(true)", function(w) return w:Rotate90(true) end, 2, -1 },
            { "Rotate90(false)", function(w) return w:Rotate90(false) end, -2, 1 },
            { "Rotate(pi)", function(w) return w:Rotate(math.pi) end, -1, -2 },
            { "Rotate(direction)", function(w) return w:Rotate(vect2f(0, 5)) end, -2, 1 },
            { "Floor", function(w) w:Set(1.5, -1.5) return w:Floor() end, 1, -2 },
        }
        for _, c in ipairs(cases) do
            local w = vect2f(1, 2)
            local r = c[2](w)
            -- Rotating by a direction normalises it the fast way.
            near(w.x, c[3], c[1] .. " x", 0.01)
            near(w.y, c[4], c[1] .. " y", 0.01)
            near(r.x, c[3], c[1] .. " returned x", 0.01)
        end
    )lua");
}

TEST_F(ScriptApiTest, VectorQueriesAndOperators)
{
    // GetAngle without an argument answers a full turn, 2 pi, for (1, 0), where one might expect
    // 0. Worked values: Dot is 1 * 3 + 2 * -4 = -5, and Perp is 1 * -4 - 2 * 3 = -10. The looser
    // tolerances belong to FLength, InvLength and the angle between two vectors, while Length and
    // LengthSq are compared exactly. A NaN is made as 0 / 0.
    Run(R"lua(
        local angles = {
            { vect2f(0, -1), 3 * math.pi / 2 },
            { vect2f(1, 0), 2 * math.pi },
            { vect2f(0, 1), math.pi / 2 },
            { vect2f(-1, 1), 3 * math.pi / 4 },
        }
        for _, c in ipairs(angles) do
            near(c[1]:GetAngle(), c[2], "GetAngle of " .. tostring(c[1]))
        end
        near(vect2f(1, 0):GetAngle(vect2f(0, 3)), math.pi / 2, "angle between", 0.01)
        near(vect2f(1, 1):GetAngle(vect2f(2, 2)), 0, "angle to the same direction", 0.1)

        local a, b = vect2f(1, 2), vect2f(3, -4)
        expect(a:Dot(b), -5, "Dot")
        expect(a:Perp(b), -10, "Perp")
        expect(b:LengthSq(), 25, "LengthSq")
        expect(b:Length(), 5, "Length")
        near(b:FLength(), 5, "FLength", 0.02)
        near(b:InvLength(), 0.2, "InvLength", 0.001)
        expect(a + b == vect2f(4, -2), true, "+")
        expect(a - b == vect2f(-2, 6), true, "-")
        expect(a * 2 == vect2f(2, 4), true, "*")
        expect(b / 2 == vect2f(1.5, -2), true, "/")
        expect(a == vect2f(1, 2.5), false, "==")
        expect(tostring(vect2f(1.5, -2)), "vect2f(1.5, -2)", "tostring")
        expect(tostring(vect2f(1 / 3, 100000000)), "vect2f(0.333333, 1e+08)", "six digits")
        local nan = vect2f(0 / 0, 1)
        expect(nan:GetIsNan(), true, "GetIsNan")
        expect(a:GetIsNan() or a:GetIsInfinite(), false, "a plain vector")
        a.x = 7
        expect(a.x, 7, "x is writable")
    )lua");
}

// --- enumerations ----------------------------------------------------------------------------------

TEST_F(ScriptApiTest, EnumerationClassesCarryTheirConstants)
{
    // The numbers are written out and not taken from the C++ enumerations, so renumbering one of
    // those fails here before it changes what existing scripts mean. PHSpawnType and CHiveBoss
    // carry the same five constants. The values of ChopperOrder jump from 4 to 6, and a name it
    // lacks raises an error that contains the name.
    Run(R"lua(
        local cases = {
            { Entity_TeamId, { TEAM_BLUE = 0, TEAM_RED = 1, TEAM_NONE = 2 } },
            { EntityArranger_EBType, { BT_MORTAR = 0, BT_MEDIPOD = 1, BT_TURRET = 2, BT_MEDICENT = 3,
                                       BT_NECRONODE = 4, BT_HARDPOINT = 5, BT_HARDPOINT_GUARDS = 6,
                                       BT_SIEGE = 7, BT_HARDPOINT_MIMICS = 8 } },
            { PHSpawnType, { ST_ZOMBIE = 0, ST_BRUTE = 1, ST_SPITTER = 2, ST_KAMI = 3, ST_NONE = 4 } },
            { CHiveBoss, { ST_ZOMBIE = 0, ST_BRUTE = 1, ST_SPITTER = 2, ST_KAMI = 3, ST_NONE = 4 } },
            { ChopperOrder, { CO_AIRSTRIKE_MISSILE = 0, CO_AIRSTRIKE_CANNON = 1, CO_FLYBY = 2,
                              CO_DELIVERY = 3, CO_HOVER = 4, CO_RETURN = 6 } },
            { WeaponType, { WT_NONE = 0, WT_AUTORIFLE = 1, WT_FUSIONRIFLE = 2, WT_SNIPERRIFLE = 3,
                            WT_FLAMETHROWER = 4, WT_SABOTEUR = 5, WT_MEDIC = 6, WT_MINIGUN = 7,
                            WT_OFFICER = 8 } },
            { ICommandable, { CT_INVALID = 0, CT_MOVE = 1, CT_ATTACK = 2, CT_ATTACKMOVE = 3, CT_STOP = 4,
                              CT_REST = 5, CT_GRENADE = 6, CT_RECYCLE = 7, CT_ACTIVATE = 8 } },
        }
        for i, c in ipairs(cases) do
            for name, value in pairs(c[2]) do
                expect(c[1][name], value, name .. " of class " .. i)
            end
        end
        -- No order has the number 5, and unknown names are errors.
        for _, name in ipairs({ "CO_LAND", "CO_5", "CO_ATTACK" }) do
            fails(function() return ChopperOrder[name] end, name, name)
        end
    )lua");
}

// --- entities ----------------------------------------------------------------------------------------

TEST_F(ScriptApiTest, EntityMethodsReachTheEntity)
{
    // The 10 hit points are what the share checks count on: hit points are whole numbers, cut
    // towards zero, so 0.95 leaves 9, 1.55 gives 15 and -0.25 gives -2.
    auto* entity = Add(new CTestEntity(world.get(), vect2f(50.0f, 60.0f), 1.5f, 10));
    entity->SetName("Rock_1");
    entity->SetTeam(TEAM_RED);
    entity->SetMass(1.0f);
    luabind::globals(L())["e"] = static_cast<CEntity*>(entity);
    // Wrappers are called on nil with a dot and an explicit first argument, because a colon call
    // would pass e itself. The share is set back to 0.95 before the later checks, so the hit
    // points read from C++ afterwards are 9 again.
    Run(R"lua(
        expect(e:GetId(), "Rock_1", "GetId")
        expect(tostring(e), "Entity(id=Rock_1)", "tostring")
        local pos = e:GetPos()
        expect(pos == vect2f(50, 60), true, "GetPos")
        pos.x = 0
        expect(e:GetPos().x, 50, "GetPos gives a copy")
        expect(e:GetRadius(), 1.5, "GetRadius")
        expect(e:GetIsFriendly(Entity_TeamId.TEAM_RED), true, "GetIsFriendly red")
        expect(e:GetIsFriendly(Entity_TeamId.TEAM_BLUE), false, "GetIsFriendly blue")
        e:SetHPFraction(0.95)
        near(e:GetHPFraction(), 0.9, "0.95 of 10 hit points leaves 9")
        -- The share is not held to [0, 1]: beyond the maximum, or below nothing.
        e:SetHPFraction(1.55)
        near(e:GetHPFraction(), 1.5, "1.55 of 10 hit points gives 15")
        e:SetHPFraction(-0.25)
        near(e:GetHPFraction(), -0.2, "-0.25 of 10 hit points gives -2")
        e:SetHPFraction(0.95)
        e:SetVel(vect2f(1, 2))
        e:SetIsInvisible(true)
        e:ApplyInvulnerability(2000)
        expect(e:GetIsInvulnerable(), true, "GetIsInvulnerable")
        expect(e:GetIsInvulAlmostOver(), false, "GetIsInvulAlmostOver")
        e:RemoveInvulnerability()
        expect(e:GetIsInvulnerable(), false, "RemoveInvulnerability")
        expect(e:GetIsInvulAlmostOver(), true, "none left is almost over")
        e:SetDamageLimiterRate(500)
        expect(e:GetNotable(), false, "GetNotable")
        expect(e:GetBuilding(), false, "GetBuilding")
        for _, cast in ipairs({ "ToCHuman", "ToCHumanBuilding", "ToCHiveBoss", "ToCBulwark", "ToCNecronode",
                                "ToCPropCrate", "ToCCapturePoint" }) do
            expect(e[cast](e), nil, cast .. " of a plain entity")
        end
        -- The wrappers that take the entity first do nothing for nil.
        e.SetVel(nil, vect2f(1, 1))
        e.SetHPFraction(nil, 0.5)
        e.DamageKill(nil)
        expect(e.GetHPFraction(nil), 0, "GetHPFraction of nil")
        expect(e.ToCHuman(nil), nil, "a cast of nil")
    )lua");
    // The calls with nil came after the real ones, so 9 hit points and the velocity (1, 2) also
    // show that nil did not fall back on some entity.
    EXPECT_EQ(entity->GetHitPoints(), 9);
    EXPECT_EQ(entity->GetVel(), vect2f(1.0f, 2.0f));
    EXPECT_TRUE(entity->GetIsInvisible());
    EXPECT_FALSE(entity->GetIsDead());

    // The same wrapper that ignored nil above, now with an entity; up to here it was alive.
    Run("e:DamageKill()");
    EXPECT_TRUE(entity->GetIsDead());
    EXPECT_EQ(entity->overkills.size(), 1u) << "the normal death path ran";
}

TEST_F(ScriptApiTest, EntitiesArriveAsTheirMostDerivedScriptClass)
{
    // A local class that no binding can name, so the script has to see it as the nearest class it
    // knows, the human building.
    class CTestTurret : public CHumanBuilding
    {
    public:
        explicit CTestTurret(IEntityWorld* world) : CHumanBuilding(world, 0, 1000) { SetName("Turret_2"); }
    };
    auto* turret = Add(new CTestTurret(world.get()));
    turret->SetNoteName("TurretNote");
    auto* marine = Add(new CHuman(world.get(), vect2f(60.0f, 60.0f)));
    marine->SetName("Marine_1");
    // Both go in as CEntity pointers. The class the script sees must therefore be found from the
    // object itself, not from the pointer's type.
    luabind::globals(L())["turret"] = static_cast<CEntity*>(turret);
    luabind::globals(L())["marine"] = static_cast<CEntity*>(marine);
    Run(R"lua(
        expect(tostring(turret), "HumanBuilding(id=Turret_2,notename=TurretNote)", "a building's tostring")
        expect(turret:ToCHuman(), nil, "ToCHuman of a building")
        expect(turret:ToCHumanBuilding() ~= nil, true, "ToCHumanBuilding of a building")
        local asMarine = marine:ToCHuman()
        expect(asMarine:GetId(), "Marine_1", "the marine through its cast")
        expect(marine:ToCHumanBuilding(), nil, "ToCHumanBuilding of a marine")
        -- A handle gives the entity back as its own class again.
        local handle = turret:GetHandle()
        expect(tostring(handle:GetPtr()), tostring(turret), "GetPtr keeps the class")
    )lua");
}

TEST_F(ScriptApiTest, AnEntityKeptPastItsRemovalRaisesInsteadOfCrashing)
{
    auto* entity = Add(new CTestEntity(world.get(), vect2f(40.0f, 40.0f)));
    entity->SetName("Doomed");
    auto* other = Add(new CTestEntity(world.get(), vect2f(60.0f, 60.0f)));
    luabind::globals(L())["e"] = static_cast<CEntity*>(entity);
    luabind::globals(L())["other"] = static_cast<CEntity*>(other);
    // kept and handle are globals on purpose: a local would end with this chunk, and the second
    // chunk needs both after the entity is gone. kept refers to the entity directly, while handle
    // has to look it up.
    Run(R"lua(
        kept = e
        handle = e:GetHandle()
        expect(handle:GetIsValid(), true, "GetIsValid while alive")
        expect(handle:GetPtr():GetId(), "Doomed", "GetPtr while alive")
        e:Kill()
        -- Dead but not yet removed: still the entity.
        expect(kept:GetId(), "Doomed", "a dead entity before its removal")
    )lua");
    // Kill marks the entity dead; these steps take it out of the world, and only then do kept and
    // handle begin to answer differently.
    world->UpdateSimulation(kStep);
    world->UpdateSimulation(kStep);
    // Makes sure that the second entity came through the steps, as the checks below use it to show
    // that the error is limited to the removed one.
    ASSERT_EQ(EHandle<CEntity>(other).GetPtr(), other);

    // The ways in are tried one by one, as a method, a wrapper, tostring, a cast and an argument
    // each reach the entity by their own route, and each has to raise the error. Each call sits in
    // a function so that the error is raised inside fails, which looks for the text in its
    // message. The handle raises nothing: it answers nil and still knows that it was once set,
    // until Set(nil) clears that too.
    Run(R"lua(
        expect(handle:GetIsValid(), false, "GetIsValid after the removal")
        expect(handle:GetWasValid(), true, "GetWasValid after the removal")
        expect(handle:GetPtr(), nil, "GetPtr after the removal")
        local gone = "no longer exists"
        fails(function() return kept:GetId() end, gone, "a method")
        fails(function() return kept:GetPos() end, gone, "a wrapper")
        fails(function() return tostring(kept) end, gone, "tostring")
        fails(function() return kept:ToCHuman() end, gone, "a cast")
        fails(function() local h = EHandle() h:Set(kept) end, gone, "as an argument")
        -- Others are untouched.
        expect(other:GetRadius(), 1, "another entity")
        local h = EHandle()
        h:Set(other)
        expect(h:GetIsValid(), true, "Set")
        h:Set(nil)
        expect(h:GetWasValid(), false, "Set(nil) clears")
        h:Set(other)
        h:Clear()
        expect(h:GetPtr(), nil, "Clear")
    )lua");
}

TEST_F(ScriptApiTest, AnimationEffectSettersChain)
{
    auto* effect = Add(new CAnimationEffect(world.get(), vect2f(10, 10), 0.0f, "NoSuchAnimation", "White"));
    luabind::globals(L())["effect"] = static_cast<CEntity*>(effect);
    // Each setter has to hand back the effect for the next call to work. The getters below then
    // show that all three values arrived at this effect and not at a copy.
    Run(R"lua(
        local same = effect:SetScale(2):SetAngularVelocity(90):SetTimeGrading(0.5)
        expect(tostring(same), tostring(effect), "the chain returns the effect")
    )lua");
    EXPECT_FLOAT_EQ(effect->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(effect->GetAngularVelocity(), 90.0f);
    EXPECT_FLOAT_EQ(effect->GetTimeGrading(), 0.5f);
}

// The script gets the new effect, already in the world, as its own class.
TEST_F(ScriptApiTest, ScriptsMakeAnimationEffectsAndChainTheirSetters)
{
    Run(R"lua(
        made = GameWorld:CreateAnimationEffect(vect2f(30, 40), 45, "NoSuchAnimation", "White")
        expect(made ~= nil, true, "an effect")
        made:SetScale(2):SetTimeGrading(3):SetAngularVelocity(-10)
    )lua");
    // No step has run since the script's call, so the new effect is still in the pending list and
    // is looked up there. The script can already change it through the object it was given.
    ASSERT_EQ(world->GetPendingEntities().size(), 1u);
    auto* effect = dynamic_cast<CAnimationEffect*>(world->GetPendingEntities()[0]);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetPos(), vect2f(30, 40));
    EXPECT_FLOAT_EQ(effect->GetAngle(), 45.0f);
    EXPECT_FLOAT_EQ(effect->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(effect->GetTimeGrading(), 3.0f);
    EXPECT_FLOAT_EQ(effect->GetAngularVelocity(), -10.0f);
}

// A script's ground decal sits under the entity at full strength at once and
// stays when the entity goes; without an entity the script gets nil.
TEST_F(ScriptApiTest, ScriptsLayGroundDecalsThatOutliveTheirEntity)
{
    auto* hive = Add(new CTestEntity(world.get(), vect2f(30, 40), 3.0f));
    luabind::globals(L())["hive"] = static_cast<CEntity*>(hive);
    // The second call passes nil as the entity and gets nil back without an error, so a script can
    // test the result.
    Run(R"lua(
        made = GameWorld:CreateGroundDecal("DynamicInfestDecal", hive)
        expect(made ~= nil, true, "a decal")
        expect(GameWorld:CreateGroundDecal("DynamicInfestDecal", nil), nil, "nothing to lay it under")
        GameWorld:CreatePoisonDecal(vect2f(10, 10), 2)
    )lua");
    // The script asked for a poison decal as well, so the list is searched by type and not by
    // place. The position (30, 40) then ties the decal found to the hive, since the poison was
    // laid at (10, 10).
    CGroundDecal* decal = nullptr;
    for (CEntity* e : world->GetPendingEntities())
        if (auto* d = dynamic_cast<CGroundDecal*>(e))
            decal = d;
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetPos(), vect2f(30, 40));
    EXPECT_EQ(decal->GetFadeValue(), CGroundDecal::kFadeMs);
    // Only the decal is updated, not the world: the hive is dead but not yet removed, and its
    // death alone must not start the fade.
    hive->Kill();
    decal->Update(16);
    EXPECT_FALSE(decal->GetIsFadingOut());
}

// --- text handles, sounds, achievements ---------------------------------------------------------

TEST_F(ScriptApiTest, ATextHandleClearsOnlyItsOwnText)
{
    // The owner is showing text number 1. shown and reset are two handles to that text, while
    // older carries number 0, a text that has since been replaced.
    CFakeDialogueManager owner;
    owner.serial = 1;
    luabind::globals(L())["shown"] = DisplayedTextHandle(&owner, 1);
    luabind::globals(L())["reset"] = DisplayedTextHandle(&owner, 1);
    luabind::globals(L())["older"] = DisplayedTextHandle(&owner, 0);
    Run(R"lua(
        older:ClearText()
        reset:Reset()
        reset:ClearText()
        local unbound = DisplayedTextHandle()
        unbound:ClearText()
        unbound:Reset()
    )lua");
    EXPECT_EQ(owner.clears, 0) << "an older text, a reset handle and an unbound one leave the text alone";
    // The second call must find nothing left to clear, so the count stays at 1.
    Run("shown:ClearText() shown:ClearText()");
    EXPECT_EQ(owner.clears, 1) << "the text's own handle clears it, once";
}

TEST_F(ScriptApiTest, SoundsAndAchievements)
{
    // The observer keeps a reference to this local vector while the audio engine lives on after
    // the test, so it has to be taken off again before the vector goes out of scope.
    std::vector<std::string> played;
    CAudioEngine::GetInstance().SetPlayObserver([&](const std::string& name) { played.push_back(name); });
    // ReportAudioEvent is called with a dot, the achievement functions with a colon on the object.
    // An empty name is answered with false and not with an error, unlike a missing one.
    Run(R"lua(
        AudioEngine.ReportAudioEvent("NestAwake")
        AudioEngine.ReportAudioEvent("NestAwake", vect2f(10, 10))
        expect(SteamAchievements:SetAchievement("CaveCleared"), true, "SetAchievement")
        expect(SteamAchievements:SetAchievement(""), false, "SetAchievement without a name")
        -- Offered, but outside a debug run it wipes nothing.
        expect(SteamAchievements:ResetAchievements(), false, "ResetAchievements")
    )lua");
    CAudioEngine::GetInstance().SetPlayObserver(nullptr);
    EXPECT_EQ(played, (std::vector<std::string>{"NestAwake", "NestAwake"})) << "centred and at a position";
    EXPECT_TRUE(SteamAchievements::GetInstance().GetIsAchieved("CaveCleared"));

    // In a debug run a script's call wipes them, as the debug menu's does.
    CFakeGameStateHost debugHost({"debug"});
    // Needs a second world, since the debug setting comes from the host a world is built with. The
    // achievements are one shared instance, so this world's script wipes the CaveCleared that the
    // first world's script set.
    auto debugWorld = MakeHeadlessWorld(200.0f, 200.0f, &debugHost);
    ASSERT_TRUE(
        debugWorld->GetLevelScriptManager().LoadBuffer("wiped = SteamAchievements:ResetAchievements()"));
    EXPECT_FALSE(SteamAchievements::GetInstance().GetIsAchieved("CaveCleared"));
    EXPECT_TRUE(LuaTable::GetBool(debugWorld->GetLevelScriptManager().GetGlobals(), "wiped"));
    // Leaves the shared instance empty for the tests that follow, even if the script's own reset
    // did not work.
    SteamAchievements::GetInstance().ResetAchievements();
}

// --- wrong arguments ---------------------------------------------------------------------------------

TEST_F(ScriptApiTest, WrongArgumentsRaiseAnErrorNamingTheFunction)
{
    auto* entity = Add(new CTestEntity(world.get(), vect2f(40.0f, 40.0f)));
    luabind::globals(L())["e"] = static_cast<CEntity*>(entity);
    // Each case pairs the name that has to appear in the message with a call wrapped in a
    // function, so that the error is raised inside fails. They cover wrong types, missing
    // arguments and, for Rotate90 and SetIsInvisible, a number where a boolean is needed, which is
    // not converted. For the operators Lua turns to the right operand when the left one has no
    // matching metamethod, so 2 * v does reach the vector's __mul.
    Run(R"lua(
        local v = vect2f(1, 2)
        local cases = {
            { "GetRandomRangeInt", function() GetRandomRangeInt("a", 2) end },
            { "GetRandomRange", function() GetRandomRange(1) end },
            { "GetRandomBool", function() GetRandomBool({}) end },
            { "IsDistLess", function() IsDistLess(v, 3, 1) end },
            { "MakePolar", function() MakePolar("far") end },
            { "vect2f", function() vect2f("x", 1) end },
            { "Rotate90", function() v:Rotate90(1) end },
            { "Dot", function() v:Dot(3) end },
            { "SetHPFraction", function() e:SetHPFraction("half") end },
            { "GetIsFriendly", function() e:GetIsFriendly() end },
            { "SetIsInvisible", function() e:SetIsInvisible(1) end },
            { "ApplyInvulnerability", function() e:ApplyInvulnerability(v) end },
            { "Set", function() EHandle():Set(v) end },
            { "ReportAudioEvent", function() AudioEngine.ReportAudioEvent(5) end },
            { "SetAchievement", function() SteamAchievements:SetAchievement() end },
            { "Randomize", function() MapGeometry:Randomize("big") end },
            { "PlaceAPCrate", function() MapEntities:PlaceAPCrate(1, 2) end },
            { "PlaceCapPoint", function() MapEntities:PlaceCapPoint(1, 0, 0, false, 5, "n") end },
            { "GetRandomPlacementArea", function() MapEntities:GetRandomPlacementArea(5, 5) end },
        }
        for _, c in ipairs(cases) do
            fails(c[2], c[1], c[1])
        end
        -- A number or text on the left of a vector's operator is an error too.
        fails(function() return 2 * v end, "__mul", "number * vector")
        fails(function() return "at " .. v end, "__concat", "text .. vector")
    )lua");
}

// --- map generation ---------------------------------------------------------------------------------

TEST_F(ScriptApiTest, ArrangerCallsFillItsParametersAndRequests)
{
    // SetParameters takes a whole table and SetParam a single value. SetParam stores numbers and
    // text: the later false and nil leave Open at "true" and Name at "north". The area queries run
    // before anything is placed; they answer false and must not touch the vector they were given.
    // The Place calls only note requests, which are read back from C++ below in the order of the
    // calls.
    Run(R"lua(
        MapEntities:SetParameters({ Name = "north", Ratio = 1 / 3, Spread = 40, Open = true, Shut = false,
                                    [7] = "seven", Nested = {} })
        -- Anything but a table changes nothing.
        MapEntities:SetParameters(5)
        MapEntities:SetParam("Count", 2.5)
        MapEntities:SetParam("Label", "east")
        MapEntities:SetParam("Open", false)
        MapEntities:SetParam("Name", nil)

        local out = vect2f()
        expect(MapEntities:GetRandomPlacementArea(out, 5), false, "no locations yet")
        expect(out == vect2f(0, 0), true, "the vector stays as it was")
        expect(MapEntities:GetLandingArea(out), false, "GetLandingArea before placement")
        expect(MapEntities:GetLockedPoint(out), false, "GetLockedPoint before placement")

        MapEntities:PlaceLandingArea(30)
        MapEntities:PlaceCapPoint(true, 0, 0, false, 25, "Start")
        MapEntities:PlaceCapPoint(false, 1.5, 2.5, true, 20, "Nest")
        MapEntities:PlaceAPCrate(10, 40, 5)
        MapEntities:PlaceBPCrate(20, 50, 6)
        MapEntities:PlaceEnemyStuctures(3, { EntityArranger_EBType.BT_TURRET, EntityArranger_EBType.BT_SIEGE })
        MapEntities:PlaceEnemyStuctures(2, {})
        MapEntities:PlaceEnemyStuctures(4, 0.9)
        MapEntities:PlaceEnemyStuctures(5, "many")
        -- Each entry up to the first nil as an integer: a numeric text as its
        -- number, anything else 0.
        MapEntities:PlaceEnemyStuctures(6, { 1, "2", "two", {}, 8.5, nil, 3 })
        -- The drawing is read for the level; the script gets nothing back.
        expect(select("#", MapEntities:LoadSVG("../elsewhere.svg")), 0, "LoadSVG's results")
    )lua");
    CEntityArranger& arranger = world->GetEntityArranger();
    const CConstantManager& params = arranger.GetParams();
    // Numeric keys are skipped; a table value is stored as the empty text.
    const std::vector<std::pair<std::string, std::string>> expectedParams = {
        {"Name", "north"}, {"Ratio", "0.333333"}, {"Spread", "40"}, {"Open", "true"},  {"Shut", "false"},
        {"7", "(none)"},   {"Nested", ""},        {"Count", "2.5"}, {"Label", "east"},
    };
    // "(none)" is the fallback for a name that was not stored, which is how the skipped key 7 can
    // be told from Nested, stored as empty text. The ratio 1 / 3 is kept with six digits.
    for (const auto& [name, text] : expectedParams)
        EXPECT_EQ(params.GetString(name, "(none)"), text) << name;

    const std::vector<PlacementRequest>& requests = arranger.GetRequests();
    // One of the five PlaceEnemyStuctures calls makes no request, so four of them are listed and
    // index 8 belongs to the last call.
    ASSERT_EQ(requests.size(), 9u);
    // The first argument of PlaceCapPoint decides the kind: true asks for the start point, false
    // for an alien point.
    const int kinds[] = {PRK_LANDING_AREA, PRK_START_POINT, PRK_ALIEN_POINT, PRK_AP_CRATE,  PRK_BP_CRATE,
                         PRK_STRUCTURES,   PRK_STRUCTURES,  PRK_STRUCTURES,  PRK_STRUCTURES};
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].kind, kinds[i]) << i;
    EXPECT_EQ(requests[1].name, "Start");
    // 1.5 and 2.5 both round to 2.
    EXPECT_EQ(requests[2].minCount, 2);
    EXPECT_EQ(requests[2].maxCount, 2);
    EXPECT_TRUE(requests[2].useDangerCount);
    EXPECT_FLOAT_EQ(requests[2].radius, 20.0f);
    EXPECT_EQ(requests[5].buildingTypes, (std::vector<int>{2, 7}));
    EXPECT_FLOAT_EQ(requests[5].power, 3.0f);
    EXPECT_TRUE(requests[6].buildingTypes.empty());
    // The numeric text "2" counts as 2, "two" and the inner table as 0, and 8.5 as 8. The 3 after
    // the nil is not read.
    EXPECT_EQ(requests[8].buildingTypes, (std::vector<int>{1, 2, 0, 0, 8}));
}

// Level files of the test's own in a folder under "DATA:", and the game's
// shipped data under its real aliases.
class ScriptLevelTest : public ::testing::Test
{
protected:
    ScriptLevelTest()
        : m_data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data"), m_root("ROOT", KRELVANE_GAME_DIR),
          m_user("USER", m_userDir.Path())
    {
        // The checker is one instance for the whole process, and tests write different content
        // under the same names, so nothing remembered from an earlier test may answer for a file
        // of this one. The destructor does the same for whatever runs next.
        FileHashChecker::GetInstance().ClearCache();
    }
    ~ScriptLevelTest() override { FileHashChecker::GetInstance().ClearCache(); }

    // The level is loaded and its map script run inside the CGameWorld constructor, so HasFailed,
    // the log and the script's globals can be checked as soon as this returns. A level that fails
    // still gives a world to look at. The game classes must be in use before the constructor needs
    // them.
    std::unique_ptr<CGameWorld> Build(const CParamMap& params)
    {
        UseGameClasses();
        return std::make_unique<CGameWorld>(nullptr, params);
    }
    // The seed is fixed, so building the same level file twice starts from the same random
    // numbers.
    static CParamMap Campaign(const std::string& levelFile)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", levelFile);
        params.SetParam("LevelSeed", "11");
        return params;
    }

    // Must stay ahead of the aliases: m_user is built from this folder's path, and members are
    // built in the order they are declared. On the way out the aliases go before the folder.
    CTempDir m_userDir;
    CAliasScope m_data;
    CAliasScope m_root;
    CAliasScope m_user;
};

// Binary mode keeps the bytes as they are on disk. A missing file gives an empty string rather
// than an error, so a caller that depends on the content has to check for that.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ScriptLevelTest, MapDrawingsAreReadBesideTheLevelAndNowhereElse)
{
    CTempDir levels;
    // Lies over the fixture's DATA alias for this test, so "DATA:" paths now lead to the temporary
    // folder and not to the shipped data.
    CAliasScope alias("DATA", levels.Path());
    const std::string yard = ReadFile(std::string(KRELVANE_GAME_DIR) + "/Data/levels/testyard/testyard.svg");
    ASSERT_FALSE(yard.empty());
    boost::filesystem::create_directories(levels.Path() + "/mine/maps");
    levels.Write("mine/maps/yard.svg", yard);
    // The same drawing that loads in the first case, so an import from here fails because of its
    // path and not because of its content.
    levels.Write("outside.svg", yard);

    struct Case
    {
        const char* name;
        const char* mapGen;
        bool fails;
    };
    // The level lies in "mine", so "maps/yard.svg" is looked up from there. The other three leave
    // that folder by "..", by an alias and by an absolute path. The alias is refused although
    // "DATA:" holds both the level and the file it names.
    const Case cases[] = {
        {"a folder below the level's", "MapGeometry:LoadSVG('maps/yard.svg')", false},
        {"a way out of the folder", "MapGeometry:LoadSVG('../outside.svg')", true},
        {"an alias", "MapGeometry:LoadSVG('DATA:outside.svg')", true},
        {"an absolute path", "MapGeometry:LoadSVG('/etc/passwd')", true},
    };
    for (const Case& c : cases)
    {
        levels.Write("mine/level.lua", std::string("Level = {} function Level.MapGenScript() ") + c.mapGen +
                                           " return true end");
        // Every case writes its script to the same level file, so what was remembered of the
        // version before has to go.
        FileHashChecker::GetInstance().ClearCache();
        CLogCapture log;
        auto world = Build(Campaign("DATA:mine/level.lua"));
        EXPECT_EQ(world->HasFailed(), c.fails) << c.name << "\n" << log.Text();
        if (c.fails)
        {
            // A refused import raises an error that ends the level. The name in the log shows that
            // the import was the cause and not some other fault in the small script.
            EXPECT_TRUE(log.Contains("MapGeometry:LoadSVG")) << c.name;
            continue;
        }
        // The yard's 400 x 300 drawing, with the spatial grid laid over it.
        EXPECT_GT(world->GetVectorMap().GetWidth(), 360.0f) << c.name;
        EXPECT_GT(world->GetSpatialGrid().GetColumns(), 0) << c.name;
    }
}

// A drawing whose floor the map refuses ends the level while it is built,
// with a line that says so, rather than leaving an empty map to play on.
TEST_F(ScriptLevelTest, ADrawingWhoseFloorIsRefusedEndsTheLevel)
{
    CTempDir levels;
    CAliasScope alias("DATA", levels.Path());
    levels.Write("level.lua",
                 "Level = {} function Level.MapGenScript() MapGeometry:LoadSVG('floor.svg') end");
    for (const char* drawing : {"far-away", "zero-area", "not-a-number", "infinite"})
    {
        SCOPED_TRACE(drawing);
        // One level file serves all four drawings and just floor.svg is replaced, so the cache is
        // cleared before each build.
        levels.Write("floor.svg",
                     ReadFile(std::string(KRELVANE_TEST_DATA) + "/map/refused_floors/" + drawing + ".svg"));
        FileHashChecker::GetInstance().ClearCache();
        CLogCapture log;
        auto world = Build(Campaign("DATA:level.lua"));
        EXPECT_TRUE(world->HasFailed()) << log.Text();
        // HasFailed alone could come from any error; this line shows that the refused floor ended
        // the level.
        EXPECT_TRUE(log.Contains("gives no map to play on; the level ends")) << log.Text();
    }
}

// A script file longer than any level needs is refused before it is read:
// the level's own leaves no level, an included or additional one runs as
// nothing.
TEST_F(ScriptLevelTest, ScriptFilesLongerThanAnyLevelNeedsAreNotRead)
{
    CTempDir levels;
    CAliasScope alias("DATA", levels.Path());
    // The two dashes turn the long first line into a comment, so the file is valid Lua and would
    // set Ran on its second line if it were run. That first line alone is two bytes over the
    // limit.
    levels.Write("huge.lua", "--" + std::string(kMaxScriptFileBytes, '-') + "\nRan = true");
    levels.Write("level.lua", "Level = {} function Level.MapGenScript() Include('DATA:huge.lua') "
                              "GameWorld:LoadAdditionalLUAFile('DATA:huge.lua') end");
    {
        FileHashChecker::GetInstance().ClearCache();
        CLogCapture log;
        auto world = Build(Campaign("DATA:level.lua"));
        EXPECT_FALSE(LuaTable::GetBool(world->GetLevelScriptManager().GetGlobals(), "Ran"));
        EXPECT_TRUE(world->GetAdditionalScripts().empty());
        // One line comes from Include and one from LoadAdditionalLUAFile: both routes check the
        // length.
        EXPECT_EQ(log.Count("huge.lua is longer than"), 2) << log.Text();
    }
    {
        FileHashChecker::GetInstance().ClearCache();
        CLogCapture log;
        // Now the long file is the level itself, so there is nothing to go on with and the build
        // fails.
        auto world = Build(Campaign("DATA:huge.lua"));
        EXPECT_TRUE(world->HasFailed());
        EXPECT_TRUE(log.Contains("huge.lua is longer than")) << log.Text();
    }
    FileHashChecker::GetInstance().ClearCache();
}

// Importing a drawing runs in the game's code, where the instruction count
// does not reach: each import is charged its work instead, so a level that
// imports for ever ends with the budget's error at the full budget, and the
// cut falls at the same import on every run (it counts work, not time).
TEST_F(ScriptLevelTest, ALevelThatImportsDrawingsForEverRunsOutOfItsBudget)
{
    CTempDir levels;
    CAliasScope alias("DATA", levels.Path());
    levels.Write("yard.svg", ReadFile(std::string(KRELVANE_GAME_DIR) + "/Data/levels/testyard/testyard.svg"));
    struct Case
    {
        const char* name;
        const char* loop;
    };
    // Each loop counts finished imports in the global Imports, which can still be read after the
    // level has failed. The coroutine case shows that work done on another Lua thread is charged
    // as well, and the last case covers the second importer, MapEntities.
    const Case cases[] = {
        {"the map", "while true do MapGeometry:LoadSVG('yard.svg') Imports = Imports + 1 end"},
        {"the map, in a coroutine",
         "coroutine.wrap(function() while true do MapGeometry:LoadSVG('yard.svg') Imports = Imports + 1 end "
         "end)()"},
        {"the objects", "while true do MapEntities:LoadSVG('yard.svg') Imports = Imports + 1 end"},
    };
    for (const Case& c : cases)
    {
        levels.Write("level.lua", std::string("Imports = 0 Level = {} function Level.MapGenScript() ") +
                                      c.loop + " return true end");
        int imports[2] = {};
        // Every loop is built twice from the same file, so that the two counts can be compared.
        for (int& count : imports)
        {
            FileHashChecker::GetInstance().ClearCache();
            CLogCapture log;
            auto world = Build(Campaign("DATA:level.lua"));
            EXPECT_TRUE(world->HasFailed()) << c.name;
            EXPECT_TRUE(log.Contains("exceeded its budget")) << c.name << "\n" << log.Text();
            count = LuaTable::GetInt(world->GetLevelScriptManager().GetGlobals(), "Imports");
        }
        // Without this, a loop that failed at its first import would give 0 twice and pass the
        // comparison below.
        EXPECT_GT(imports[0], 0) << c.name;
        EXPECT_EQ(imports[0], imports[1]) << c.name;
    }
}

// Enemy structures bought from a budget a float cannot lower by a purchase
// any more (4e7 less 1 is 4e7 again) end with that purchase; a budget that
// still falls but buys millions is paid for by the script, which runs out.
TEST_F(ScriptLevelTest, AnEnemyStructureBudgetBeyondReasonEndsThePlacement)
{
    CTempDir levels;
    CAliasScope alias("DATA", levels.Path());
    struct Case
    {
        const char* power;
        bool fails;
    };
    // A float holds 24 significant bits. Between 2^25 and 2^26, where 4e7 lies, neighbouring
    // values are 4 apart, so taking away 1 rounds back to 4e7 and no budget is used up. 1e7 lies
    // below 2^24, where whole numbers are exact, so it falls to 9999999 and goes on for millions
    // of purchases.
    for (const Case& c : {Case{"4e7", false}, Case{"1e7", true}})
    {
        levels.Write("level.lua", std::string("Level = {} function Level.MapGenScript() "
                                              "MapEntities:PlaceEnemyStuctures(") +
                                      c.power +
                                      ", { EntityArranger_EBType.BT_TURRET }) "
                                      "MapEntities:FinalizePlacement() Placed = true return true end");
        FileHashChecker::GetInstance().ClearCache();
        CLogCapture log;
        auto world = Build(Campaign("DATA:level.lua"));
        EXPECT_EQ(world->HasFailed(), c.fails) << c.power << "\n" << log.Text();
        // Placed is set after FinalizePlacement, so it shows whether the script got past the
        // placement or was stopped inside it.
        EXPECT_EQ(LuaTable::GetBool(world->GetLevelScriptManager().GetGlobals(), "Placed"), !c.fails)
            << c.power;
        EXPECT_EQ(log.Contains("exceeded its budget"), c.fails) << c.power;
    }
}

TEST_F(ScriptLevelTest, IncludeRunsOnlyGameDataAndTheLevelsOwnFolder)
{
    CTempDir mods;
    CAliasScope alias("MODS", mods.Path());
    boost::filesystem::create_directories(mods.Path() + "/mine/lib");
    boost::filesystem::create_directories(mods.Path() + "/other");
    // Each file adds its own name to one global text, so the text shows which files ran, how often
    // and in what order. A file that should have been refused would leave its name there.
    mods.Write("mine/lib/extra.lua", "included = (included or '') .. 'extra '");
    mods.Write("other/stranger.lua", "included = (included or '') .. 'stranger '");
    m_userDir.Write("profile.lua", "included = (included or '') .. 'profile '");
    // A folder beside the level that is a link to another folder.
    boost::filesystem::create_directory_symlink(mods.Path() + "/other", mods.Path() + "/mine/linked");

    struct Case
    {
        const char* name;
        bool allowed;
    };
    // Allowed are files of the game's data and files in the level's own folder, "MODS:mine". A
    // backslash separates folders just as a slash does, both in the allowed path and in the one
    // that climbs out, and the linked folder is judged by where it leads. A path without an alias
    // is refused even when it names a file the game ships.
    const Case cases[] = {
        {"MODS:mine/lib/extra.lua", true},
        {"MODS:mine\\lib\\extra.lua", true},
        {"DATA:levels/skins/skin_utils.lua", true},
        {"MODS:other/stranger.lua", false},
        {"MODS:mine/linked/stranger.lua", false},
        {"MODS:mine/../other/stranger.lua", false},
        {"MODS:mine/lib/..\\..\\other/stranger.lua", false},
        {"DATA:../../etc/hostname", false},
        {"USER:profile.lua", false},
        {"/etc/hostname", false},
        {"levels/skins/skin_utils.lua", false},
    };
    std::string lua = "Level = { refused = {} }\nfunction Level.MapGenScript()\n";
    // A refused Include raises an error, so each one runs under pcall; otherwise the first refusal
    // would end the script and leave the rest untried. The names stand in long brackets because a
    // quoted Lua string would treat their backslashes as escapes.
    for (const Case& c : cases)
        lua += std::string("  if not pcall(Include, [[") + c.name +
               "]]) then table.insert(Level.refused, [[" + c.name + "]]) end\n";
    lua += "  return true\nend\n";
    mods.Write("mine/level.lua", lua);

    CLogCapture log;
    auto world = Build(Campaign("MODS:mine/level.lua"));
    ASSERT_FALSE(world->HasFailed()) << log.Text();
    const luabind::object globals = world->GetLevelScriptManager().GetGlobals();
    const luabind::object refused = LuaTable::GetTable(LuaTable::GetTable(globals, "Level"), "refused");
    std::vector<std::string> refusedNames;
    // Lua lists start at 1 and reading past the end gives nil, so the first entry that is not text
    // ends the loop.
    for (int i = 1; luabind::type(refused[i]) == LUA_TSTRING; ++i)
        refusedNames.push_back(luabind::object_cast<std::string>(refused[i]));
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (!c.allowed)
            expected.push_back(c.name);
    // The order counts too: the script tries the paths in the order of the table and adds each
    // refused one at the end. The two spellings of extra.lua name the same file, and each Include
    // runs it again.
    EXPECT_EQ(refusedNames, expected);
    // The level's own file ran twice; nothing else of the others did.
    EXPECT_EQ(LuaTable::GetString(globals, "included"), "extra extra ");
    EXPECT_TRUE(LuaTable::IsTable(LuaTable::GetTable(globals, "SkinUtils"))) << "the game's data ran";
}

TEST_F(ScriptLevelTest, TheRandomSkirmishBuildsArrangesAndRunsAMap)
{
    // Exactly what the skirmish menu launches.
    CParamMap params;
    // Unlike Campaign, this sets no LevelFile: the Random game type goes with a difficulty script.
    // The seed is fixed so that the cave can be built a second time below.
    params.SetParam("GameType", "Random");
    params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
    params.SetParam("LevelSeed", "20261214");
    CLogCapture log;
    auto world = Build(params);
    ASSERT_FALSE(world->HasFailed()) << log.Text();
    EXPECT_EQ(world->GetGamePhase(), GS_RUNNING);
    EXPECT_EQ(world->GetStartingTeamSize(), 4);

    // A cave: walls around open floor, and the landing area on the floor.
    const CVectorMap& map = world->GetVectorMap();
    EXPECT_GT(map.GetWidth(), 100.0f);
    vect2f landing;
    ASSERT_TRUE(world->GetEntityArranger().GetLandingArea(landing));
    EXPECT_FALSE(map.IsInsideWall(landing));
    // The corner of the map has to be solid, while the landing area must lie on open floor:
    // together they show that a cave was carved and the map is not all floor or all wall.
    EXPECT_TRUE(map.IsInsideWall(vect2f(0.5f, 0.5f)));

    // The arranger kept an arrangement with the start point and alien nests.
    int startPoints = 0;
    int alienPoints = 0;
    for (const PlacementRecord& record : world->GetEntityArranger().GetRecords())
    {
        // A comparison adds 0 or 1. The start point has a single kind, while alien points fill a
        // range of kinds, so both ends of the range are tested.
        startPoints += record.kind == PLK_START_POINT;
        alienPoints += record.kind >= PLK_ALIEN_POINT_FIRST && record.kind <= PLK_ALIEN_POINT_LAST;
    }
    EXPECT_EQ(startPoints, 1);
    EXPECT_GE(alienPoints, 1);

    // The script saw the same landing area.
    const luabind::object level = LuaTable::GetTable(world->GetLevelScriptManager().GetGlobals(), "Level");
    // Read from the script's own Level table, so it shows that the query handed the position over
    // to Lua and not just to C++.
    const vect2f seen = luabind::object_cast<vect2f>(level["landingArea"]);
    EXPECT_EQ(seen, landing);

    // Building is only half of it: 200 steps of 16 show that the level also runs on without
    // failing or ending the game by itself.
    for (int i = 0; i < 200; ++i)
        world->UpdateSimulation(kStep);
    EXPECT_FALSE(world->HasFailed());
    EXPECT_FALSE(world->GetIsGameOver());

    // The same seed gives the same cave.
    auto again = Build(params);
    vect2f landingAgain;
    // The second build comes after the first world has run its 200 steps, so it has to start from
    // the LevelSeed and not from wherever the shared random generator stood. The landing area is
    // compared because it depends on both the cave and the arrangement.
    ASSERT_TRUE(again->GetEntityArranger().GetLandingArea(landingAgain));
    EXPECT_EQ(landingAgain, landing);
}
} // namespace
