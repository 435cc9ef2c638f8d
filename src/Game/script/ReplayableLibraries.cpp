#include "script/ReplayableLibraries.h"

#include "engine/RandomGenerator.h"
#include "engine/ScriptBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
// --- pairs ----------------------------------------------------------------------------------------

// Sorting a key costs about this many instructions per comparison level.
constexpr long long kInstructionsPerSortedKey = 20;

enum KeyRank
{
    KR_NUMBER,
    KR_STRING,
    KR_BOOLEAN,
    KR_OTHER,
};

// One key of the table, as the sort sees it; a string's bytes stay alive in
// the table of collected keys.
struct SortedKey
{
    int rank;
    double number;
    const char* text;
    size_t length;
    int index; // in the table of collected keys, from 1
};

bool KeyBefore(const SortedKey& a, const SortedKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    switch (a.rank)
    {
    case KR_NUMBER:
    case KR_BOOLEAN:
        if (a.number != b.number)
            return a.number < b.number;
        break;
    case KR_STRING:
    {
        const int order = std::memcmp(a.text, b.text, std::min(a.length, b.length));
        if (order != 0)
            return order < 0;
        if (a.length != b.length)
            return a.length < b.length;
        break;
    }
    default:
        break;
    }
    return a.index < b.index;
}

// The iterator: upvalue 1 the sorted keys, upvalue 2 the position reached.
int NextSortedKey(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_Integer position = lua_tointeger(L, lua_upvalueindex(2));
    for (;;)
    {
        lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(++position));
        if (lua_isnil(L, -1))
        {
            lua_pushinteger(L, position - 1);
            lua_replace(L, lua_upvalueindex(2));
            return 1; // nil: the loop ends
        }
        lua_pushvalue(L, -1);
        lua_rawget(L, 1);
        if (!lua_isnil(L, -1))
            break;
        lua_pop(L, 2); // removed since the loop began
    }
    lua_pushinteger(L, position);
    lua_replace(L, lua_upvalueindex(2));
    return 2;
}

int ReplayablePairs(lua_State* L)
{
    luaL_checkany(L, 1);
    if (luaL_getmetafield(L, 1, "__pairs"))
    {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 3);
        return 3;
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);

    // Every key into an array, so that the strings stay alive while sorted.
    lua_newtable(L); // 2: the collected keys
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, 1))
    {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawseti(L, 2, ++count);
    }
    if (!CScriptBudget::Charge(L, static_cast<long long>(count) * kInstructionsPerSortedKey))
        return CScriptBudget::RaiseExceeded(L);

    // The sort's array lives in the state's memory, under its budget.
    auto* keys =
        static_cast<SortedKey*>(lua_newuserdata(L, sizeof(SortedKey) * static_cast<size_t>(count))); // 3
    for (int i = 0; i < count; ++i)
    {
        lua_rawgeti(L, 2, i + 1);
        SortedKey& key = *new (&keys[i]) SortedKey{KR_OTHER, 0.0, nullptr, 0, i + 1};
        switch (lua_type(L, -1))
        {
        case LUA_TNUMBER:
            key.rank = KR_NUMBER;
            key.number = lua_tonumber(L, -1);
            break;
        case LUA_TSTRING:
            key.rank = KR_STRING;
            key.text = lua_tolstring(L, -1, &key.length);
            break;
        case LUA_TBOOLEAN:
            key.rank = KR_BOOLEAN;
            key.number = lua_toboolean(L, -1);
            break;
        default:
            break;
        }
        lua_pop(L, 1);
    }
    std::sort(keys, keys + count, KeyBefore);

    lua_createtable(L, count, 0); // 4: the keys in their order
    for (int i = 0; i < count; ++i)
    {
        lua_rawgeti(L, 2, keys[i].index);
        lua_rawseti(L, 4, i + 1);
    }
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextSortedKey, 2);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

// --- math.random ----------------------------------------------------------------------------------

// Its address is the registry key of the state's generator.
const char kGeneratorKey = 0;

CRandomGenerator& StateGenerator(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kGeneratorKey);
    auto* generator = static_cast<CRandomGenerator*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (generator)
        return *generator;
    // First use: seeded from the level's seed, which a replay restores.
    void* memory = lua_newuserdata(L, sizeof(CRandomGenerator));
    generator = new (memory) CRandomGenerator(CRandomGenerator::GetInstance().GetSeed());
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kGeneratorKey);
    return *generator;
}

int ReplayableRandom(lua_State* L)
{
    const double unit = CRandomGenerator::UnitHalfOpen(StateGenerator(L).NextUInt32());
    double low = 1.0;
    double high = 0.0;
    switch (lua_gettop(L))
    {
    case 0:
        lua_pushnumber(L, unit);
        return 1;
    case 1:
        high = luaL_checknumber(L, 1);
        break;
    case 2:
        low = luaL_checknumber(L, 1);
        high = luaL_checknumber(L, 2);
        break;
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    luaL_argcheck(L, low <= high, lua_gettop(L), "interval is empty");
    luaL_argcheck(L, std::isfinite(high - low), lua_gettop(L), "interval is too large");
    lua_pushnumber(L, std::floor(unit * (high - low + 1.0)) + low);
    return 1;
}

int ReplayableRandomSeed(lua_State* L)
{
    // The number's bits: any number, NaN included, is a seed.
    const double number = luaL_checknumber(L, 1);
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    StateGenerator(L).Seed(static_cast<uint32_t>(bits ^ (bits >> 32)));
    return 0;
}
} // namespace

void InstallReplayableLibraries(lua_State* L)
{
    lua_pushcfunction(L, ReplayablePairs);
    lua_setglobal(L, "pairs");
    lua_getglobal(L, "math");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, ReplayableRandom);
        lua_setfield(L, -2, "random");
        lua_pushcfunction(L, ReplayableRandomSeed);
        lua_setfield(L, -2, "randomseed");
    }
    lua_pop(L, 1);
}
