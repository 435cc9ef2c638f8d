#pragma once

struct lua_State;

// A replay runs the level script again and must see it do exactly what it did
// while the game was recorded. Two functions of Lua's libraries would make it
// do otherwise, and are replaced in a level script's state:
//
// - "pairs": Lua seeds each state's string hashing from the clock and from
//   addresses, so the order in which "next" visits string keys differs from
//   run to run. This "pairs" visits numbers first (ascending), then strings
//   (by their bytes), then false and true, then keys of other types (tables,
//   functions: in "next"'s order, which no rule can fix). A key removed
//   during the loop is skipped; one added is not visited (Lua leaves both
//   undefined). A table's __pairs metamethod is honoured as in Lua 5.2.
//   The order costs a sort of the keys, charged to the script budget.
//   "next" itself keeps Lua's order.
//
// - "math.random" and "math.randomseed": Lua's draw from the C library's one
//   process-wide generator, which nothing records. These draw from a
//   generator of the state's own, seeded on first use from the level's seed
//   (the one the replay file keeps) or by math.randomseed. The results follow
//   Lua 5.2's rules: () a number in [0, 1), (m) an integer in [1, m], (m, n)
//   an integer in [m, n]; an empty or endless interval raises an error.
//
// Call after the base and math libraries are open.
void InstallReplayableLibraries(lua_State* L);
