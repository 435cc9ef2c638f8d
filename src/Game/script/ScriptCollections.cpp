#include "script/ScriptCollections.h"

#include "engine/ScriptBudget.h"

#include <algorithm>
#include <iterator>
#include <mutex>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
// What one value handled in C costs: reading it from a table or a string and
// placing it on the stack takes a few instructions' time.
constexpr long long kInstructionsPerValue = 4;
// What one comparison of a sort costs beside what a script comparator runs.
constexpr long long kInstructionsPerComparison = 2;

// The arguments as the function will read them, at the call, before it runs:
// a missing one is none, and a table's length is its raw length (a script's
// __len runs when the function asks for it, not here).
long long RawLength(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TTABLE ? static_cast<long long>(lua_rawlen(L, index)) : 0;
}

long long Integer(lua_State* L, int index, long long absent)
{
    return lua_isnoneornil(L, index) ? absent : static_cast<long long>(lua_tointeger(L, index));
}

long long Span(long long first, long long last)
{
    return std::max(last - first + 1, 0LL);
}

// table.unpack (t, i, j): the values from i to j.
long long PriceUnpack(lua_State* L)
{
    return Span(Integer(L, 2, 1), Integer(L, 3, RawLength(L, 1))) * kInstructionsPerValue;
}

// A position of the string library: negative from the end.
long long StringPosition(long long position, long long length)
{
    if (position >= 0)
        return position;
    return -position > length ? 0 : length + position + 1;
}

// string.byte (s, i, j): the bytes from i (default 1) to j (default i).
long long PriceByte(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return 0;
    size_t length = 0;
    lua_tolstring(L, 1, &length);
    const long long size = static_cast<long long>(length);
    const long long first = std::max(StringPosition(Integer(L, 2, 1), size), 1LL);
    const long long last = std::min(StringPosition(Integer(L, 3, first), size), size);
    return Span(first, last) * kInstructionsPerValue;
}

// About n log2 n comparisons, whatever the order the values come in.
long long PriceSort(lua_State* L)
{
    const long long n = RawLength(L, 1);
    long long depth = 1;
    while ((1LL << depth) < n)
        ++depth;
    return n * depth * kInstructionsPerComparison;
}

// table.concat (t, sep, i, j): the values from i (default 1) to j (default
// the length).
long long PriceConcat(lua_State* L)
{
    return Span(Integer(L, 3, 1), Integer(L, 4, RawLength(L, 1))) * kInstructionsPerValue;
}

// Inserting or removing at a position moves every value after it.
long long PriceInsert(lua_State* L)
{
    const long long length = RawLength(L, 1);
    const long long position = lua_gettop(L) >= 3 ? Integer(L, 2, length + 1) : length + 1;
    return Span(position, length + 1) * kInstructionsPerValue;
}

long long PriceRemove(lua_State* L)
{
    const long long length = RawLength(L, 1);
    return Span(Integer(L, 2, length), length) * kInstructionsPerValue;
}

struct PricedFunction
{
    lua_CFunction function;
    long long (*price)(lua_State*);
};

// Lua's library functions, the same in every state; filled once.
constexpr int kPricedCount = 6;
PricedFunction g_priced[kPricedCount] = {};
std::once_flag g_pricesFound;

long long PriceCall(lua_State* L, lua_Debug* call)
{
    // Only a function of Lua's library can be one of them.
    if (!lua_getinfo(L, "f", call))
        return 0;
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (!function)
        return 0;
    for (const PricedFunction& priced : g_priced)
        if (priced.function == function)
            return priced.price(L);
    return 0;
}

lua_CFunction FunctionOf(lua_State* L, const char* library, const char* name)
{
    lua_getglobal(L, library);
    lua_CFunction function = nullptr;
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, name);
        function = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return function;
}
} // namespace

void InstallCollectionPrices(lua_State* L)
{
    std::call_once(g_pricesFound,
                   [L]
                   {
                       const PricedFunction found[kPricedCount] = {
                           {FunctionOf(L, LUA_TABLIBNAME, "unpack"), PriceUnpack},
                           {FunctionOf(L, LUA_STRLIBNAME, "byte"), PriceByte},
                           {FunctionOf(L, LUA_TABLIBNAME, "sort"), PriceSort},
                           {FunctionOf(L, LUA_TABLIBNAME, "concat"), PriceConcat},
                           {FunctionOf(L, LUA_TABLIBNAME, "insert"), PriceInsert},
                           {FunctionOf(L, LUA_TABLIBNAME, "remove"), PriceRemove},
                       };
                       std::copy(std::begin(found), std::end(found), std::begin(g_priced));
                   });
    CScriptBudget::SetCallPrice(PriceCall);
}
