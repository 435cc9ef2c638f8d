/*
 * Runs small Lua scripts in a fresh state and reads the resulting tables through the LuaTable
 * getters, the string map conversion, the string list reader and the colour loader. The plain
 * getters answer a miss with a default, while the Try forms return false and leave the caller's
 * value as it was. The fixture owns the state: SetUp loads the shared script, tests may run more
 * script in it, and TearDown checks that the stack is balanced before closing.
 */
#include "engine/Colour.h"
#include "engine/LuaTable.h"
#include "engine/NamedValueMap.h"
#include "support/LogCapture.h"

#include <climits>
#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

extern "C"
{
#include <lualib.h>
}

namespace
{
// Inherits answers one key through a metatable function and Raises throws for every missing key.
// Name is a plain string, used wherever a test needs a value that is not a table.
const char* const kFixture = R"(
T = {
  three = 3, text = "3", yes = true, no = false, sub = { x = 1 }, fn = function() end,
  half = 2.5, threeHalves = 3.5, minusHalf = -2.5, nearly = 2.7, huge = 1e20, tiny = -1e20, nan = 0/0,
}
Inherits = setmetatable({}, { __index = function(_, key) if key == "inherited" then return 7 end end })
Raises = setmetatable({}, { __index = function(_, key) error("no field " .. key) end })
Name = "not a table"
)";

class LuaTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lua = luaL_newstate();
        luaL_openlibs(m_lua);
        luabind::open(m_lua);
        // A non-zero result means the script failed to compile or run, so the test stops before
        // reading globals that were never set.
        ASSERT_EQ(luaL_dostring(m_lua, kFixture), 0);
    }
    void TearDown() override
    {
        // Every reader must leave the stack as it found it.
        EXPECT_EQ(lua_gettop(m_lua), 0);
        lua_close(m_lua);
    }

    // Looks the name up again on each call, so it also sees globals that a test's own script has
    // just set.
    luabind::object Global(const char* name) { return luabind::globals(m_lua)[name]; }

    lua_State* m_lua = nullptr;
};
} // namespace

TEST_F(LuaTableTest, EachGetterReadsOnlyItsOwnType)
{
    const luabind::object t = Global("T");
    EXPECT_EQ(LuaTable::GetInt(t, "three"), 3);
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(t, "three"), 3.0f);
    EXPECT_EQ(LuaTable::GetString(t, "text"), "3");
    EXPECT_TRUE(LuaTable::GetBool(t, "yes"));
    EXPECT_EQ(LuaTable::GetInt(LuaTable::GetTable(t, "sub"), "x"), 1);

    // No conversion between types: a number is no text and a text no number.
    EXPECT_EQ(LuaTable::GetString(t, "three"), "");
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(t, "text"), 0.0f);
    EXPECT_EQ(LuaTable::GetInt(t, "text"), 0);
    EXPECT_FALSE(LuaTable::GetBool(t, "three"));
    EXPECT_FALSE(LuaTable::GetTable(t, "fn").is_valid());
    EXPECT_FALSE(LuaTable::GetTable(t, "missing").is_valid());
    EXPECT_EQ(LuaTable::GetString(t, "missing"), "");
}

TEST_F(LuaTableTest, TryFormsLeaveTheOutValueAloneOnAMiss)
{
    const luabind::object t = Global("T");
    int i = -9;
    float f = -9.0f;
    // The start values differ from the getters' defaults, so a miss that wrote a default would be
    // noticed. For example, b starts true because a missed GetBool gives false.
    bool b = true;
    std::string s = "kept";
    // Starts as a string object, so the type check below can tell whether the failed table lookup
    // replaced it.
    luabind::object table = Global("Name");
    EXPECT_FALSE(LuaTable::TryGetInt(t, "text", i));
    EXPECT_FALSE(LuaTable::TryGetFloat(t, "missing", f));
    EXPECT_FALSE(LuaTable::TryGetBool(t, "three", b));
    EXPECT_FALSE(LuaTable::TryGetString(t, "yes", s));
    EXPECT_FALSE(LuaTable::TryGetTable(t, "three", table));
    EXPECT_EQ(i, -9);
    EXPECT_EQ(f, -9.0f);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(luabind::type(table), LUA_TSTRING);

    // A false field is found, and reads as false.
    EXPECT_TRUE(LuaTable::TryGetBool(t, "no", b));
    EXPECT_FALSE(b);
}

TEST_F(LuaTableTest, IntegersRoundToNearestWithTiesToEven)
{
    const luabind::object t = Global("T");
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.7 is no
    // tie and gives 3. Values outside the int range stop at its ends, so 1e20 gives INT_MAX.
    const struct
    {
        const char* key;
        int expected;
    } cases[] = {
        {"half", 2},   {"threeHalves", 4}, {"minusHalf", -2},
        {"nearly", 3}, {"huge", INT_MAX},  {"tiny", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LuaTable::GetInt(t, c.key), c.expected) << c.key;

    // NaN has no integer: the default stays.
    int out = 11;
    EXPECT_FALSE(LuaTable::TryGetInt(t, "nan", out));
    EXPECT_EQ(out, 11);
}

TEST_F(LuaTableTest, NilAndNonTableObjectsGiveEveryDefault)
{
    // Three different ways of not being a table: a nil that still belongs to a Lua state, an
    // object without a state, and a string. Getters have to rule out all three before indexing.
    const luabind::object nil = LuaTable::GetTable(Global("T"), "missing");
    const luabind::object unset; // no state behind it at all
    const luabind::object text = Global("Name");
    for (const luabind::object* o : {&nil, &unset, &text})
    {
        EXPECT_FALSE(LuaTable::GetTable(*o, "len").is_valid());
        EXPECT_FALSE(LuaTable::GetBool(*o, "x"));
        EXPECT_EQ(LuaTable::GetInt(*o, "x"), 0);
        EXPECT_EQ(LuaTable::GetFloat(*o, "x"), 0.0f);
        EXPECT_EQ(LuaTable::GetString(*o, "x"), "");
        EXPECT_FALSE(LuaTable::AsTable(*o).is_valid());
    }
    EXPECT_TRUE(LuaTable::IsTable(LuaTable::AsTable(Global("T"))));
}

TEST_F(LuaTableTest, MetatableIndexTakesPartButItsErrorsNeverEscape)
{
    EXPECT_EQ(LuaTable::GetInt(Global("Inherits"), "inherited"), 7);
    EXPECT_EQ(LuaTable::GetInt(Global("Inherits"), "other"), 0);

    // An __index that raises would reach the panic handler (and end the
    // process) outside a protected call.
    CLogCapture log;
    // The script's error text contains the requested key, so finding "no field speed" in the log
    // proves that this very lookup raised and was caught.
    EXPECT_EQ(LuaTable::GetInt(Global("Raises"), "speed"), 0);
    std::string out = "kept";
    EXPECT_FALSE(LuaTable::TryGetString(Global("Raises"), "name", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(log.Contains("no field speed"));
    EXPECT_TRUE(log.Contains("no field name"));
    // The state goes on working.
    EXPECT_EQ(luaL_dostring(m_lua, "Ok = true"), 0);
    // _G is the table of globals itself, so the new global Ok can be read as one of its fields.
    EXPECT_TRUE(LuaTable::GetBool(Global("_G"), "Ok"));
}

TEST_F(LuaTableTest, StringMapTakesStringKeysWithExactIntegers)
{
    ASSERT_EQ(luaL_dostring(m_lua, R"(
P = { Name = "Crossing", Reward = 2500000, Scale = 0.5, Big = 1.5e7, Hard = false, Sub = {}, [1] = "positional" }
)"),
              0);
    CNamedValueMap map;
    map.SetString("Kept", "yes");
    map.SetString("Name", "old");
    // The table is merged into the map: Name is overwritten, Kept has no counterpart and stays,
    // and the positional entry is skipped because its key is a number.
    LuaTableToStringMap(map, Global("P"));

    // Whole numbers are written in plain digits. A text such as "2.5e+06" would be read by GetInt
    // as 2, since reading stops at the first character that is no digit. A nested table keeps its
    // key with an empty text.
    const CNamedValueMap::Values expected = {
        {"Big", "15000000"},   {"Hard", "false"}, {"Kept", "yes"}, {"Name", "Crossing"},
        {"Reward", "2500000"}, {"Scale", "0.5"},  {"Sub", ""},
    };
    EXPECT_EQ(map.GetValues(), expected);
    EXPECT_EQ(map.GetInt("Reward", 0), 2500000);

    // Not a table: nothing happens.
    LuaTableToStringMap(map, Global("Name"));
    EXPECT_EQ(map.GetValues(), expected);
}

TEST_F(LuaTableTest, StringListsKeepTheirOrderAndSkipOtherValues)
{
    ASSERT_EQ(luaL_dostring(m_lua, R"(
L = { Names = { "b", 7, "a", {}, "c", "7" }, Hidden = setmetatable({}, { __index = { "x" } }), Text = "b" }
)"),
              0);
    // The old entry has to disappear when the list is found: the result replaces the vector's
    // content and is not appended to it.
    std::vector<std::string> names = {"kept on a miss"};
    EXPECT_TRUE(LuaTable::TryGetStringList(Global("L"), "Names", names));
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c", "7"}));
    // A number stays a number for the rest of the script.
    EXPECT_TRUE(luabind::type(Global("L")["Names"][2]) == LUA_TNUMBER);

    // The walk sees only the table's own values, never a metatable's.
    EXPECT_TRUE(LuaTable::TryGetStringList(Global("L"), "Hidden", names));
    // Hidden is a table, so the lookup succeeds, but it has no values of its own. Success with
    // nothing to list therefore empties the vector, unlike a miss.
    EXPECT_TRUE(names.empty());

    names = {"kept"};
    EXPECT_FALSE(LuaTable::TryGetStringList(Global("L"), "Text", names));
    EXPECT_FALSE(LuaTable::TryGetStringList(Global("L"), "Missing", names));
    EXPECT_FALSE(LuaTable::TryGetStringList(Global("Name"), "Names", names));
    EXPECT_EQ(names, (std::vector<std::string>{"kept"}));
}

TEST_F(LuaTableTest, ColourTables)
{
    ASSERT_EQ(luaL_dostring(m_lua, R"(
C = {
  text = { color = "#ff000080", r = 0.1 }, none = { color = "none" }, redOnly = { r = 1 },
  textAlpha = { g = 1, a = "0.5" }, emptyText = { color = "", b = 0.25, a = 0.75 }, numberText = { color = 5 },
}
)"),
              0);
    const luabind::object c = Global("C");
    // In "#ff000080" the last pair is alpha, and hex 80 is 128, which gives 128 / 255 or about
    // 0.502. The field r = 0.1 beside it is ignored. An empty colour text does not count as a
    // text, so emptyText falls back to its number channels.
    const struct
    {
        const char* key;
        CColour expected;
    } cases[] = {
        {"text", CColour(1.0f, 0.0f, 0.0f, 128 / 255.0f)}, // the text wins over numbers
        {"none", CColour(0.0f, 0.0f, 0.0f, 0.0f)},
        {"redOnly", CColour(1.0f, 0.0f, 0.0f, 1.0f)},   // missing channels 0, alpha 1
        {"textAlpha", CColour(0.0f, 1.0f, 0.0f, 1.0f)}, // an alpha text is no number
        {"emptyText", CColour(0.0f, 0.0f, 0.25f, 0.75f)},
        {"numberText", CColour(0.0f, 0.0f, 0.0f, 1.0f)}, // a number is no colour text
        {"missing", CColour(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& k : cases)
    {
        // For "missing" GetTable returns an invalid object, and loading from it must still give
        // opaque black.
        const CColour got = CColour::LoadFromTable(LuaTable::GetTable(c, k.key));
        EXPECT_FLOAT_EQ(got.r, k.expected.r) << k.key;
        EXPECT_FLOAT_EQ(got.g, k.expected.g) << k.key;
        EXPECT_FLOAT_EQ(got.b, k.expected.b) << k.key;
        EXPECT_FLOAT_EQ(got.a, k.expected.a) << k.key;
    }
}
