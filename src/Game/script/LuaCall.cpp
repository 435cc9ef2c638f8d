#include "script/LuaCall.h"

#include "engine/Log.h"
#include "engine/ScriptBudget.h"

#include <luabind/object.hpp>

namespace
{
int CompareEqual(lua_State* L)
{
    lua_pushboolean(L, lua_compare(L, 1, 2, LUA_OPEQ));
    return 1;
}
} // namespace

bool CallLuaProtected(lua_State* L, int nargs, int nresults, const std::string& what)
{
    CScriptBudget budget(L);
    if (lua_pcall(L, nargs, nresults, 0) == LUA_OK)
        return true;
    const char* message = lua_tostring(L, -1);
    CLog::GetInstance().Printf("%s: %s", what.c_str(), message ? message : "(error object is not a string)");
    lua_pop(L, 1);
    return false;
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
