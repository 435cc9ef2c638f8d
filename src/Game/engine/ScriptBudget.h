#pragma once

#include <cstddef>

struct lua_State;

// The bytes a state's allocator has handed out, and the most it may hand out
// at present. The allocator keeps the count; the script budget sets the cap.
struct CScriptMemory
{
    size_t used = 0;
    size_t cap = static_cast<size_t>(-1);
};

// How much Lua one call from the game may run. Level and skin scripts are data
// that players download: a loop that never ends (in a level's set-up, an
// update callback, an event handler or a table's __index) must cost the game a
// moment and one log line, not the whole session.
//
// The budget counts virtual-machine instructions, never time, so whether a
// script is cut off does not depend on the machine or its load, and a replay
// runs its scripts exactly as the recording did. Time spent inside one library
// function (a long string.rep or pattern match) is not counted.
//
// A state whose allocator keeps a CScriptMemory also has a memory budget: while
// the game runs a script, an allocation that would take the state beyond it
// fails, and the script gets Lua's "not enough memory" error (after Lua has
// collected what it can), so a script that hoards tables or builds a huge
// string cannot exhaust the machine. Between calls the cap is off: what the
// game itself hands the script outside a protected call (an event's text, a
// position) must never fail, or Lua would end the process.
//
// A state gets its budget from Install. Every call from the game into the
// state holds a CScriptBudget for its duration: the outermost one gives the
// state a fresh budget, and whatever the script calls back into the game (and
// the game again into the script) counts against that same budget. When the
// budget runs out the script gets the error "script exceeded its budget of N
// instructions"; from then on every instruction raises it again, so a script
// that catches it with pcall cannot go on either. The game's protected call
// logs it like any other script error.
//
// The state's garbage collector runs only within such calls too. Collecting
// runs the script's finalizers (__gc), which are the script's code: one that
// raises during a collection the game's own code set off, outside any
// protected call (pushing a text for an event handler), would reach Lua's
// panic handler and end the process.
class CScriptBudget
{
public:
    // About a second of Lua on a desktop: far more than a level's set-up or a
    // step's callbacks take, so only a script stuck in a loop ever meets it.
    static constexpr int kDefaultInstructions = 100000000;
    // Far more than a level's tables need, far less than would exhaust the
    // machine.
    static constexpr size_t kDefaultBytes = size_t{256} << 20;

    // Gives the state a budget (a fresh state: before any script runs) and the
    // count hook that charges it, and stops its collector until the first
    // call. States made without one run unbounded and collect at any time.
    static void Install(lua_State* L, int instructions = kDefaultInstructions);
    // Caps, during calls, the memory the state's allocator counts in memory
    // (which must outlive the state) at kDefaultBytes; false when the state has
    // no budget.
    static bool AttachMemory(lua_State* L, CScriptMemory* memory);
    // Changes that cap; false when the state has no budget.
    static bool SetMemoryLimit(lua_State* L, size_t bytes);
    // Changes the budget of the next outermost call; false when the state has
    // none installed.
    static bool SetInstructions(lua_State* L, int instructions);

    // One call from the game into the state (any of its threads). The
    // outermost one starts the collector and stops it again when it ends,
    // with the budget full again for the finalizers that closing the state
    // runs.
    explicit CScriptBudget(lua_State* L);
    ~CScriptBudget();
    CScriptBudget(const CScriptBudget&) = delete;
    CScriptBudget& operator=(const CScriptBudget&) = delete;

    struct Account;

private:
    lua_State* m_state;
    Account* m_account;
};
