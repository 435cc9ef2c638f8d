#pragma once

#include <luabind/object_fwd.hpp>
#include <string>

struct lua_State;

// The one way the game calls into a script: every call is protected, so that a
// script's error becomes a log line and never reaches Lua's panic handler
// (which would end the process).

// Calls the function below its nargs arguments on the stack. On success the
// nresults results are left on the stack; on an error nothing is left and
// the message is written as one line: "<what>: <Lua message>".
bool CallLuaProtected(lua_State* L, int nargs, int nresults, const std::string& what);

// Lua equality of two values of one state (a table's __eq takes part); an
// error raised by __eq counts as unequal and is logged.
bool LuaEquals(const luabind::object& a, const luabind::object& b);

bool IsLuaFunction(const luabind::object& value);
