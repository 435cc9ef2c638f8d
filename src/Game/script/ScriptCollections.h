#pragma once

struct lua_State;

// The library functions that handle any number of values inside one call of
// C, out of the count hook's reach: table.unpack (the global unpack too),
// string.byte, table.sort, table.concat, table.insert and table.remove. Each
// call of one is charged to the script budget (engine/ScriptBudget.h) by the
// values its arguments say it will handle, before it handles them: unpacking
// a million values, or sorting them, costs what the work costs, and a budget
// too small for it ends the call with the budget's error before the work
// starts. The functions themselves stay Lua's own, results and messages alike.
//
// Reads the functions from the state's "table" and "string" tables (those of
// every state are the same functions of Lua's library) and has the budget ask
// their price at each call.
void InstallCollectionPrices(lua_State* L);
