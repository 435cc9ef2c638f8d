#pragma once

#include <cstddef>

struct lua_State;

// What a script state may use beyond the bare language. Level and skin
// scripts are data that players download and edit: they must not reach files,
// commands or the interpreter's internals, and must not run bytecode.

// The libraries of a level script: base, coroutine, math, string and table.
// No io, os, package or debug. From the base library, "dofile" and "loadfile"
// are removed, and "load" and "loadstring" accept source text only. No script
// code may run where the script budget cannot stop it: "xpcall" runs its
// message handler after the failed call has unwound, tables cannot get a
// finalizer, the game objects' metatables are out of reach, and luabind's
// "class" (whose objects call a Lua finalizer) is removed. "pairs" and
// "math.random" play back as they were recorded (ReplayableLibraries.h).
void OpenLevelScriptLibraries(lua_State* L);

// The global functions that every script state offers: "Log" (text) writes
// one log line (anything but exactly one string is an error); "Include"
// (path) runs a data file, read through the data-file reader, in the calling
// state.
void RegisterLogAndInclude(lua_State* L);

// A level's script files (its own, the additional ones, those they include)
// are a few kilobytes; one is read only up to this size, so that a file of a
// gigabyte is refused rather than held, with its text, in the state.
constexpr size_t kMaxScriptFileBytes = size_t{4} << 20;

// "Include" as a raw Lua function (the skin state and the level state share
// it). Raises "incorrect argument to function `LoadFile'" unless given exactly
// one string or number; an unreadable file (or one longer than
// kMaxScriptFileBytes) runs as the empty chunk; a file
// that fails to compile or run is logged ("LUA Include() failed: %s") and the
// caller goes on.
int LuaInclude(lua_State* L);

// luabind's binary operators on the game's objects (vect2f, ScriptMgr, the
// world's objects) take the left operand for the object: with a number or a
// text on the left ("Pos: " .. pos, 2 * pos, 1 < pos) the library fails an
// assertion and ends the process. Wraps the arithmetic, concatenation and
// order operators of the metatable that every luabind object of the state
// shares (found through the object at index; nothing happens for a value
// without one) so that such an expression raises an ordinary script error
// naming the operator. Call it once, after every class is registered.
void GuardObjectOperators(lua_State* L, int objectIndex);
