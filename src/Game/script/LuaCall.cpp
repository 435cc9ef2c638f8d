#include "script/LuaCall.h"

#include "engine/Log.h"
#include "engine/ScriptBudget.h"

#include <luabind/object.hpp>

#include <algorithm>
#include <cstring>

namespace
{
// The registry slot of the state's failure count: the address is the key.
const char kErrorCountKey = 0;

void CountLuaError(lua_State* L)
{
    const int count = GetLuaErrorCount(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorCountKey));
    lua_pushinteger(L, count + 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int CompareEqual(lua_State* L)
{
    lua_pushboolean(L, lua_compare(L, 1, 2, LUA_OPEQ));
    return 1;
}
} // namespace

bool CallLuaProtected(lua_State* L, int nargs, int nresults, const std::string& what)
{
    {
        CScriptBudget budget(L);
        if (lua_pcall(L, nargs, nresults, 0) == LUA_OK)
            return true;
    }
    // Written once the call has ended: the line that says why a script
    // stopped is not the script's own doing, and an outermost call's is never
    // dropped with the lines its script caused (a nested call's still counts
    // against the call it runs in).
    // It still counts against what the scripts may write in all, or a
    // script that fails in every call would fill the disk with the reasons.
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    if (!message)
    {
        message = "(error object is not a string)";
        length = std::strlen(message);
    }
    // The log cuts its lines there anyway.
    const std::string text(message, std::min<size_t>(length, CLog::kMaxFormattedBytes));
    const std::string line = what.empty() ? text : what + ": " + text;
    if (CScriptBudget::TakeLogLine(L, std::min<size_t>(line.size(), CLog::kMaxFormattedBytes) + 1))
        CLog::GetInstance().Printf("%s", line.c_str());
    lua_pop(L, 1);
    CountLuaError(L);
    return false;
}

int GetLuaErrorCount(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorCountKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int count = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    return count;
}

bool LuaEquals(const luabind::object& a, const luabind::object& b)
{
    if (!a.is_valid() || !b.is_valid())
        return a.is_valid() == b.is_valid();
    lua_State* L = a.interpreter();
    if (!lua_checkstack(L, 3))
        return false;
    lua_pushcfunction(L, CompareEqual);
    a.push(L);
    b.push(L);
    if (!CallLuaProtected(L, 2, 1, "Lua comparison failed"))
        return false;
    const bool equal = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return equal;
}

bool IsLuaFunction(const luabind::object& value)
{
    return value.is_valid() && luabind::type(value) == LUA_TFUNCTION;
}

void MoveToMainThread(luabind::object& value)
{
    if (!value.is_valid())
        return;
    lua_State* L = value.interpreter();
    if (!lua_checkstack(L, 1))
        return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    if (!main || main == L)
        return;
    CScriptBudget::CapLift lift(L);
    if (!lua_checkstack(main, 1))
        return;
    // The registry is the state's, shared by its threads: the value is
    // fetched through the main thread and referenced from there.
    value.push(main);
    luabind::object(luabind::from_stack(main, -1)).swap(value);
    lua_pop(main, 1);
}
