#include "script/ScriptLibraries.h"

#include "engine/FileHashChecker.h"
#include "engine/ScriptBudget.h"
#include "engine/Log.h"
#include "script/ReplayableLibraries.h"
#include "script/ScriptCollections.h"
#include "script/ScriptPatterns.h"

#include <cstring>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
const char* const kTextOnly = "t";

// "load" with its mode forced to text. The original function is the closure's
// upvalue; its other arguments (source name, environment) pass unchanged.
int LoadTextOnly(lua_State* L)
{
    // Compiling costs in C what its length says; a loop of loads pays for it.
    if (lua_type(L, 1) == LUA_TSTRING && !CScriptBudget::Charge(L, static_cast<long long>(lua_rawlen(L, 1))))
        return CScriptBudget::RaiseExceeded(L);
    const int arguments = lua_gettop(L);
    // The environment argument counts by presence, even when nil: keep the
    // argument count unless the mode slot has to be added.
    if (arguments < 3)
        lua_settop(L, 3);
    lua_pushstring(L, kTextOnly);
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A binary metamethod of the objects' shared metatable: luabind's own
// (upvalue 1) once the left operand is one of the objects (their metatable is
// upvalue 2; the operator's name upvalue 3).
int CheckLeftOperand(lua_State* L)
{
    bool leftIsObject = false;
    if (lua_getmetatable(L, 1))
    {
        leftIsObject = lua_rawequal(L, -1, lua_upvalueindex(2)) != 0;
        lua_pop(L, 1);
    }
    if (!leftIsObject)
        return luaL_error(L, "%s: a game object can only be the left operand here, not a %s",
                          lua_tostring(L, lua_upvalueindex(3)), luaL_typename(L, 1));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// "xpcall" whose message handler runs after the failed call has unwound, as a
// protected call of its own. Lua runs a handler in the middle of raising the
// error, where the script budget's count hook no longer reaches it: a handler
// that loops forever would hang the game. Level scripts have no debug library,
// so a handler could not look at the failed call's stack anyway; what it gets
// and what xpcall returns stay as before.
int FinishXpcall(lua_State* L, int status)
{
    if (status == LUA_OK || status == LUA_YIELD)
    {
        // The handler's slot takes the first result.
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        return lua_gettop(L);
    }
    // The error object sits where the function was; the handler below it.
    lua_settop(L, 2);
    // Lua itself runs no handler for an allocation failure.
    if (status != LUA_ERRMEM)
        lua_pcall(L, 1, 1, 0);
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

int ContinueXpcall(lua_State* L)
{
    int context = 0;
    return FinishXpcall(L, lua_getctx(L, &context));
}

int XpcallAfterUnwinding(lua_State* L)
{
    const int arguments = lua_gettop(L);
    luaL_argcheck(L, arguments >= 2, 2, "value expected");
    // (f, handler, ...) becomes (handler, f, ...).
    lua_pushvalue(L, 1);
    lua_copy(L, 2, 1);
    lua_replace(L, 2);
    return FinishXpcall(L, lua_pcallk(L, arguments - 2, LUA_MULTRET, 0, 0, ContinueXpcall));
}

// "setmetatable" that refuses a finalizer (__gc). Lua runs finalizers with
// hooks off, out of the script budget's reach, and also while the level
// closes: one that never returns would hang the game at any collection. A
// metatable that gains __gc later marks nothing, so checking here suffices.
int SetMetatableWithoutFinalizer(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE)
    {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool finalizer = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (finalizer)
            return luaL_error(L, "setmetatable: level scripts cannot give tables a finalizer (__gc)");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// "getmetatable" that keeps the game objects' metatables to the game: through
// them a script could replace the finalizer that frees an object, or the
// operators the game guards.
int GetMetatableOfScriptValues(lua_State* L)
{
    luaL_checkany(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA)
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void WrapGlobal(lua_State* L, const char* name, lua_CFunction wrapper)
{
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setglobal(L, name);
}

// A script's log line is cut to this length; what a call may write in all is
// bounded by its budget (CScriptBudget::AdmitRunningScriptLog).
constexpr size_t kMaxScriptLogLine = 1024;
const char* const kLogCut = " [...]";

// One text and nothing else, as for every function the game binds: a number
// or a second argument is the script's mistake, not a line to write.
int LuaLog(lua_State* L)
{
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING)
        return luaL_error(L, "Log: takes one text, not %d argument(s) beginning with a %s", lua_gettop(L),
                          luaL_typename(L, 1));
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const bool cut = length > kMaxScriptLogLine;
    if (cut)
        length = kMaxScriptLogLine;
    // The log counts the line (its end too, so that empty lines are bounded
    // as well) against what the call may write.
    const std::string line = cut ? std::string(text, length) + kLogCut : std::string(text, length);
    CLog::GetInstance().Write(line.c_str());
    return 0;
}
} // namespace

void OpenLevelScriptLibraries(lua_State* L)
{
    static const luaL_Reg kLibraries[] = {
        {"_G", luaopen_base},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_TABLIBNAME, luaopen_table},
    };
    for (const luaL_Reg& library : kLibraries)
    {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
    InstallBudgetedStringFunctions(L);
    InstallCollectionPrices(L);
    InstallReplayableLibraries(L);
    // Both read any file the process can read.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    WrapGlobal(L, "load", LoadTextOnly);
    WrapGlobal(L, "loadstring", LoadTextOnly);
    // luabind's classes written in Lua call a "__finalize" method from their
    // objects' finalizer, out of the budget's reach like any finalizer. Level
    // scripts have no use for classes of their own.
    lua_pushnil(L);
    lua_setglobal(L, "class");
    lua_pushcfunction(L, XpcallAfterUnwinding);
    lua_setglobal(L, "xpcall");
    WrapGlobal(L, "setmetatable", SetMetatableWithoutFinalizer);
    WrapGlobal(L, "getmetatable", GetMetatableOfScriptValues);
}

void RegisterLogAndInclude(lua_State* L)
{
    lua_pushcfunction(L, LuaLog);
    lua_setglobal(L, "Log");
    lua_pushcfunction(L, LuaInclude);
    lua_setglobal(L, "Include");
}

int LuaInclude(lua_State* L)
{
    const int type = lua_gettop(L) == 1 ? lua_type(L, 1) : LUA_TNONE;
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return luaL_error(L, "incorrect argument to function `LoadFile'");
    const std::string path = lua_tostring(L, 1);

    const FileHashChecker::FileRecord* file =
        FileHashChecker::GetInstance().OpenFile(path, kMaxScriptFileBytes);
    const char* text = file->data ? file->data.get() : "";
    const size_t length = file->data ? static_cast<size_t>(file->length) : 0;
    if (!CScriptBudget::Charge(L, static_cast<long long>(length)))
        return CScriptBudget::RaiseExceeded(L);
    // A string chunk, named by its own text as loadstring names one: its
    // messages read [string "first line..."]:line.
    if (luaL_loadbufferx(L, text, length, text, kTextOnly) != LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK)
    {
        const char* message = lua_tostring(L, -1);
        CLog::GetInstance().Printf("LUA Include() failed: %s",
                                   message ? message : "(error object is not a string)");
    }
    return 0;
}

void GuardObjectOperators(lua_State* L, int objectIndex)
{
    // The operators Lua also looks up on the right operand; unary ones, __eq
    // (both sides must be objects) and __call always get the object first.
    static const char* const kOperators[] = {"__add", "__sub",    "__mul", "__div", "__mod",
                                             "__pow", "__concat", "__lt",  "__le"};
    if (!lua_checkstack(L, 5) || !lua_getmetatable(L, objectIndex))
        return;
    const int metatable = lua_gettop(L);
    for (const char* name : kOperators)
    {
        lua_getfield(L, metatable, name);
        if (!lua_iscfunction(L, -1))
        {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, metatable);
        lua_pushstring(L, name);
        lua_pushcclosure(L, CheckLeftOperand, 3);
        lua_setfield(L, metatable, name);
    }
    lua_pop(L, 1);
}
