#include "script/ScriptCollections.h"

#include "engine/ScriptBudget.h"

#include <gtest/gtest.h>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
class ScriptCollectionsTest : public ::testing::Test
{
protected:
    ScriptCollectionsTest()
    {
        luaL_openlibs(m_state);
        InstallCollectionPrices(m_state);
        CScriptBudget::Install(m_state, kBudget);
    }
    ~ScriptCollectionsTest() override { lua_close(m_state); }

    // Every result of the chunk (or its error) as one text.
    std::string Run(const std::string& chunk)
    {
        CScriptBudget budget(m_state);
        lua_settop(m_state, 0);
        if (luaL_loadstring(m_state, chunk.c_str()) != LUA_OK ||
            lua_pcall(m_state, 0, LUA_MULTRET, 0) != LUA_OK)
            return std::string("error: ") + lua_tostring(m_state, -1);
        std::string text;
        for (int i = 1; i <= lua_gettop(m_state); ++i)
        {
            text += i > 1 ? ", " : "";
            text += luaL_typename(m_state, i);
            text += " ";
            text += luaL_tolstring(m_state, i, nullptr);
            lua_pop(m_state, 1);
        }
        return text;
    }

    static constexpr int kBudget = 1000000;
    lua_State* m_state = luaL_newstate();
};
} // namespace

// Each handles its values inside one call of C: a million values cost what
// they cost, and a budget too small for them ends the call before the work.
TEST_F(ScriptCollectionsTest, ManyValuesAreChargedBeforeTheWork)
{
    // Made with room to spare.
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_state, 10 * kBudget));
    ASSERT_EQ(Run("T = {} for i = 1, 300000 do T[i] = 300000 - i end S = string.rep('x', 400000)"), "");
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_state, kBudget));
    const char* const chunks[] = {
        "return select('#', table.unpack(T))",
        "return select('#', unpack(T, 1, 300000))",
        "return select('#', string.byte(S, 1, -1))",
        "table.sort(T)",
        "return #table.concat(T, ',')",
        "table.insert(T, 1, 0)",
        "table.remove(T, 1)",
    };
    for (const char* chunk : chunks)
    {
        const std::string result = Run(chunk);
        EXPECT_NE(result.find("script exceeded its budget of 1000000 instructions"), std::string::npos)
            << chunk << ": " << result;
    }
    // The charge came first: nothing was sorted, inserted or removed.
    EXPECT_EQ(Run("return T[1], #T"), "number 299999, number 300000");
    // A few values cost a few instructions, and the functions answer as ever.
    EXPECT_EQ(Run("local t = {5, 4, 3, 2, 1} table.sort(t) table.insert(t, 1, 0) table.remove(t) "
                  "return table.concat(t), string.byte('ab', 1, 2), table.unpack({7, 8})"),
              "string 01234, number 97, number 7, number 8");
    // A function of the same name is charged as a call like any other.
    EXPECT_EQ(Run("local t = {sort = function() return 'own' end} return t.sort(T)"), "string own");
}
