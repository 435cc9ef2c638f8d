// The pattern functions of the script states against Lua's own: for any text,
// pattern and replacement, string.find (plain or not, from any position),
// string.match, string.gmatch and string.gsub answer exactly as Lua's do,
// errors included, or run out of their budget. Only what ours finished
// within the budget is asked of Lua's, whose matcher has no bound.
//
// Input: a first byte choosing the function and its extra argument, then
// the text, the pattern and the replacement separated by NUL bytes.
#include "engine/ScriptBudget.h"
#include "script/ScriptPatterns.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
// Small, so that inputs that backtrack long cost the fuzzer little time.
constexpr int kBudget = 200000;
const char* const kExceeded = "script exceeded its budget";

lua_State* NewState(bool ours)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (ours)
    {
        InstallBudgetedStringFunctions(L);
        CScriptBudget::Install(L, kBudget);
    }
    return L;
}

// Runs the chunk with the three texts as globals; every result as one text.
std::string Run(lua_State* L, const char* chunk, const std::string texts[3])
{
    lua_settop(L, 0);
    const char* const names[] = {"s", "p", "r"};
    for (int i = 0; i < 3; ++i)
    {
        lua_pushlstring(L, texts[i].data(), texts[i].size());
        lua_setglobal(L, names[i]);
    }
    std::string result;
    if (luaL_loadstring(L, chunk) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
        return std::string("error: ") + lua_tostring(L, -1);
    for (int i = 1; i <= lua_gettop(L); ++i)
    {
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length);
        result += std::string(luaL_typename(L, i)) + ":" + std::string(text, length) + "|";
        lua_pop(L, 1);
    }
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kChunks[] = {
        "return string.find(s, p)",
        "return string.find(s, p, 3)",
        "return string.find(s, p, -4)",
        "return string.find(s, p, 1, true)",
        "return string.match(s, p)",
        "return string.match(s, p, 2)",
        "local t = {} for a, b in string.gmatch(s, p) do t[#t + 1] = tostring(a) .. '/' .. tostring(b) "
        "if #t > 64 then break end end return table.concat(t, ',')",
        "return string.gsub(s, p, r)",
        "return string.gsub(s, p, r, 2)",
        "return string.gsub(s, p, {a = 'A', [''] = false, x = 1})",
        "return string.gsub(s, p, function(a, b) return b or a end)",
    };
    const char* chunk = kChunks[data[0] % (sizeof kChunks / sizeof kChunks[0])];
    std::string texts[3];
    int part = 0;
    for (size_t i = 1; i < size; ++i)
    {
        if (data[i] == 0 && part < 2)
            ++part;
        else
            texts[part] += static_cast<char>(data[i]);
    }
    // Fresh states for each input: garbage a state kept from one input to the
    // next would have the fuzzer look for leaks after every one.
    lua_State* const oursState = NewState(true);
    std::string ours;
    {
        CScriptBudget budget(oursState);
        ours = Run(oursState, chunk, texts);
    }
    lua_close(oursState);
    if (ours.find(kExceeded) != std::string::npos)
        return 0;
    lua_State* const luaState = NewState(false);
    const std::string lua = Run(luaState, chunk, texts);
    lua_close(luaState);
    if (ours != lua)
    {
        fprintf(stderr, "%s\nours: %s\nLua's: %s\n", chunk, ours.c_str(), lua.c_str());
        abort();
    }
    return 0;
}
