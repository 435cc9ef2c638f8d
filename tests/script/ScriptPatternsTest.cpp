#include "script/ScriptPatterns.h"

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
// One state with Lua's own string library, one with ours in its place.
class ScriptPatternsTest : public ::testing::Test
{
protected:
    ScriptPatternsTest()
    {
        luaL_openlibs(m_lua);
        luaL_openlibs(m_ours);
        InstallBudgetedStringFunctions(m_ours);
    }
    ~ScriptPatternsTest() override
    {
        lua_close(m_lua);
        lua_close(m_ours);
    }

    // Every result of the chunk (or its error) as one text.
    static std::string Run(lua_State* L, const std::string& chunk)
    {
        lua_settop(L, 0);
        if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
            return std::string("error: ") + lua_tostring(L, -1);
        std::string text;
        for (int i = 1; i <= lua_gettop(L); ++i)
        {
            text += i > 1 ? ", " : "";
            text += luaL_typename(L, i);
            text += " ";
            text += luaL_tolstring(L, i, nullptr);
            lua_pop(L, 1);
        }
        return text;
    }

    lua_State* m_lua = luaL_newstate();
    lua_State* m_ours = luaL_newstate();
};
} // namespace

// Every pattern means what it means in Lua's own library: results, captures,
// positions and error messages alike.
TEST_F(ScriptPatternsTest, AnswerAsLuasOwnLibraryDoes)
{
    const char* const chunks[] = {
        // find: plain, special characters, init, anchors
        "return string.find('hello world', 'o w')",
        "return string.find('hello world', 'o', 6)",
        "return string.find('hello world', 'l+')",
        "return string.find('a.b', '.', 1, true)",
        "return string.find('abc', '', 10)",
        "return string.find('abc', '', 4)",
        "return string.find('abc', 'c', -1)",
        "return string.find('abc', 'a', -10)",
        "return string.find('aaa', '^a')",
        "return string.find('baa', '^a')",
        "return string.find('abc', 'c$')",
        "return string.find('a$c', '$c')",
        "return string.find('a\\0b', '\\0')",
        "return string.find('a\\0b', '%z')",
        "return ('x = 10'):find('(%w+)%s*=%s*(%w+)')",
        // classes and sets
        "return string.match('Hello 42 World', '%u%l+ (%d+)')",
        "return string.match('  tab\\there ', '%s*(.-)%s*$')",
        "return string.match('key_1=VAL', '[%w_]+')",
        "return string.match('a-b]c', '[]%-]+')",
        "return string.match('xyz123', '[^%a]+')",
        "return string.match('0x1F!', '%x+', 3)",
        "return string.match('caf\\195\\169', '[\\128-\\255]+')",
        "return string.match('a.b,c;d', '%p')",
        "return string.match('[test]', '%[(.-)%]')",
        // quantifiers and backtracking
        "return string.match('aaab', 'a-b')",
        "return string.match('aaab', 'a*ab')",
        "return string.match('ab', 'a?ab')",
        "return string.match('<<a>>', '<(.*)>')",
        "return string.match('<<a>>', '<(.-)>')",
        "return string.match('abc', '()b()')",
        "return string.match('hello hello', '(h%a+) %1')",
        "return string.match('f(a(b)c)d', '%b()')",
        "return string.find('abab', '()%1')",
        "return string.match('THE (quick) fox', '%f[%a]%a+', 5)",
        "return string.match('word', '%f[%w]%w+%f[%W]')",
        // gmatch
        "local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t+1] = k .. v end "
        "return table.concat(t, ';')",
        "local n = 0 for _ in ('abc'):gmatch('') do n = n + 1 end return n",
        "local t = {} for w in ('^a^b'):gmatch('^%a') do t[#t+1] = w end return table.concat(t)",
        // gsub: strings, captures, tables, functions, limits, anchors
        "return string.gsub('hello world', 'o', '0')",
        "return string.gsub('hello world', '(%w+)', '<%1>')",
        "return string.gsub('hello', '', '-')",
        "return string.gsub('abc', '%w', '%0%0', 2)",
        "return string.gsub('abc', '%w', '%%')",
        "return string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 3})",
        "return string.gsub('a b c', '%a', function(c) if c ~= 'b' then return c:upper() end end)",
        "return string.gsub('aaa', '^a', 'b')",
        "return string.gsub('abc', '.', {a = true})",
        "return string.gsub('abc', 'b', 5)",
        "return string.gsub('abc', 'b', '%2')",
        "return string.gsub('abc', 'b', '%')",
        "return string.gsub('abc', 'b', {b = {}})",
        "return string.gsub('abc', 'b')",
        "return string.gsub('abc', '(b)', '[%1]', -1)",
        // malformed patterns and bad captures
        "return string.find('a', '%')",
        "return string.find('a', '[a')",
        "return string.find('a', '(a')",
        "return string.find('a', 'a)')",
        "return string.find('a', '%1')",
        "return string.find('a', '%b')",
        "return string.find('a', '%fa')",
        "return string.match('a', '((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))))')",
        "return string.find(string.rep('a', 300), string.rep('a?', 300))",
        "return string.find({}, 'a')",
        "return ('abc'):gsub(1, 2, 3, 4, 5)",
        // rep, which is only charged
        "return string.rep('ab', 3, ',')",
        "return ('x'):rep(0), ('x'):rep(-1), ('x'):rep(2.7)",
        "return string.rep({}, 2)",
        "return string.rep('x')",
    };
    for (const char* chunk : chunks)
        EXPECT_EQ(Run(m_ours, chunk), Run(m_lua, chunk)) << chunk;
}

// Lua's matcher backtracks through every way to split the text among the
// pattern's items, inside one call of C where no count hook reaches:
// ".-.-.-.-b" over 300 letters takes hours. Each of its steps is charged
// instead, and the budget ends it; string.rep's repetitions and copies alike.
TEST_F(ScriptPatternsTest, LongWorkInsideTheStringLibraryEndsWithTheBudget)
{
    constexpr int kBudget = 1000000;
    CScriptBudget::Install(m_ours, kBudget);
    const char* const chunks[] = {
        "return string.find(string.rep('a', 300), '.-.-.-.-b')",
        "return string.match(string.rep('a', 300), '(.*)(.*)(.*)(.*)b')",
        "return string.gsub(string.rep('a', 300), '.-.-.-.-b', '')",
        "for x in string.gmatch(string.rep('a', 300), '.-.-.-.-b') do end",
        "return string.find(string.rep('a', 100000), string.rep('a', 50000) .. 'b', 1, true)",
        // No memory is needed to loop two billion times making nothing.
        "return string.rep('', 2^31 - 1)",
        "return string.rep('', 2^31 - 1, '')",
        "while true do local copy = string.rep('x', 1000000) end",
        // Caught, the error does not let the script go on.
        "while true do pcall(string.find, string.rep('a', 300), '.-.-.-.-b') end",
    };
    for (const char* chunk : chunks)
    {
        CScriptBudget budget(m_ours);
        const std::string result = Run(m_ours, chunk);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << chunk;
        EXPECT_NE(result.find("script exceeded its budget of 1000000 instructions"), std::string::npos)
            << chunk << ": " << result;
    }
    // Ordinary matching costs a few steps per character.
    CScriptBudget budget(m_ours);
    EXPECT_EQ(Run(m_ours, "local n = 0 for w in string.rep('word ', 20000):gmatch('%a+') do n = n + 1 end "
                          "return n"),
              "number 20000");
}
