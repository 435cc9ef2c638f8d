#pragma once

struct lua_State;

// string.find, string.match, string.gmatch and string.gsub for the script
// states, meaning what they mean in Lua 5.2 (patterns, captures, positions,
// results and error messages alike), but with every step of their matcher
// charged to the script budget (engine/ScriptBudget.h). Lua's own matcher
// backtracks without bound inside one call of C, where the budget's count
// hook never runs: string.find(string.rep('a', 300), '.-.-.-.-b') takes
// hours. Here it ends with the budget's error like an endless loop.
//
// string.rep is charged its repetitions and the bytes it copies.
//
// Replaces the five functions in the state's "string" table, which the
// strings' methods (s:find) use as well; nothing happens without the table.
void InstallBudgetedStringFunctions(lua_State* L);
