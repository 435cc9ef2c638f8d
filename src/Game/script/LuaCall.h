#pragma once

#include <luabind/object_fwd.hpp>
#include <string>

struct lua_State;

// The one way the game calls into a script: every call is protected, so that a
// script's error becomes a log line and never reaches Lua's panic handler
// (which would end the process).

// Calls the function below its nargs arguments on the stack. On success the
// nresults results are left on the stack; on an error nothing is left and
// the message is written as one line: "<what>: <Lua message>", or Lua's
// message alone when what is empty.
bool CallLuaProtected(lua_State* L, int nargs, int nresults, const std::string& what);

// How many protected calls into the state have failed since it was opened:
// the failures are logged and the caller goes on, but the owner of the
// state (a level's world) may decide that a failing script ends its level.
int GetLuaErrorCount(lua_State* L);

// Lua equality of two values of one state (a table's __eq takes part); an
// error raised by __eq counts as unequal and is logged.
bool LuaEquals(const luabind::object& a, const luabind::object& b);

bool IsLuaFunction(const luabind::object& value);

// Makes the value one the game may keep past the call that handed it over:
// held, and later called, through its state's main thread. A value a script
// hands over from inside a coroutine comes with that coroutine's thread,
// which the collector frees once the coroutine is gone; a function kept with
// it would later run on freed memory. The reference is made with the state's
// memory cap lifted: it is made through a thread that is not running, where
// a failure would have no protected call to go to.
void MoveToMainThread(luabind::object& value);
