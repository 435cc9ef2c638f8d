#pragma once

#include "engine/Log.h"

#include <cstddef>

struct lua_State;
struct lua_Debug;

// The bytes a state's allocator has handed out, and the most it may hand out
// at present. The allocator keeps the count; the script budget sets the cap.
struct CScriptMemory
{
    size_t used = 0;
    size_t cap = static_cast<size_t>(-1);
    // The bytes of every state this one shares a cap with (its own included),
    // when it shares one: a growth beyond that cap fails too while it runs.
    CScriptMemory* shared = nullptr;
    // The budget's account of the state, which each growth is charged to.
    void* account = nullptr;
};

// How much Lua one call from the game may run. Level and skin scripts are data
// that players download: a loop that never ends (in a level's set-up, an
// update callback, an event handler or a table's __index) must cost the game a
// moment and one log line, not the whole session.
//
// The budget counts virtual-machine instructions, never time, so whether a
// script is cut off does not depend on the machine or its load, and a replay
// runs its scripts exactly as the recording did. Work that runs in C for one
// instruction is charged by its size instead: every call (the game's bindings
// above all) a few instructions and its values beyond a frame's worth; the
// pattern functions each step of their matcher, the library functions that
// handle many values each value (script/ScriptCollections.h), Lua's own
// comparisons and conversions of strings the bytes they read
// (platform/StringScanMeter.h), and game functions the work they did for the
// script (a level drawing imported, a file read), so that neither a pattern
// that backtracks without end nor a loop around a costly game call escapes the
// budget.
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
// instructions", N being what the call began with: where that was less than a
// call's own budget (what a step or a loading script had left), the message
// says so, with both figures. From then on every instruction raises it again,
// so a script that catches it with pcall cannot go on either. The game's
// protected call logs it like any other script error.
//
// A call that a script in another state sets off (a file it loads into a
// state of its own, and what that file runs at once) works within what the
// first script has left and is charged to it when it ends, so that a chain of
// states cannot multiply the budget.
//
// The state's garbage collector runs only within such calls too. Collecting
// runs the script's finalizers (__gc), which are the script's code: one that
// raises during a collection the game's own code set off, outside any
// protected call (pushing a text for an event handler), would reach Lua's
// panic handler and end the process.
class CScriptBudgetShare;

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
    // While lifted (calls nest), the state's allocations are not capped. For
    // the few bytes the game adds to a thread of the state that is not the
    // one running (a reference made through the main thread while a
    // coroutine runs): a failure there would have no protected call of that
    // thread to go to, and would unwind the running one's.
    static void LiftMemoryCap(lua_State* L);
    static void RestoreMemoryCap(lua_State* L);
    // Lifts the cap for its lifetime.
    class CapLift
    {
    public:
        explicit CapLift(lua_State* L) : m_state(L) { LiftMemoryCap(L); }
        ~CapLift() { RestoreMemoryCap(m_state); }
        CapLift(const CapLift&) = delete;
        CapLift& operator=(const CapLift&) = delete;

    private:
        lua_State* m_state;
    };

    // What a call into a function costs beyond every call's few
    // instructions, asked at each call a script makes (the debug record names
    // the function; the call's arguments are on the stack): the library
    // functions that handle many values in one call are priced by them
    // (script/ScriptCollections.h). Must not run the script. Set once for
    // every state.
    using CallPrice = long long (*)(lua_State* L, lua_Debug* call);
    static void SetCallPrice(CallPrice price);

    // Work the game did for the script inside one call from it (a library
    // function that loops in C, a game function that imports a level), charged
    // as that many instructions to the budget of the call from the game that
    // is running. Counted from the work, never from time, so replays stay
    // exact. False once the budget is spent; the script's next instruction
    // then raises the budget's error, or the caller raises it at once with
    // RaiseExceeded. True, charging nothing, for a state without a budget or
    // outside any call.
    static bool Charge(lua_State* L, long long instructions);
    // The same for the innermost call from the game into a script on this
    // thread, for game code that does not know the state it works for. True
    // when no script is running.
    static bool ChargeRunningScript(long long instructions);
    // Whether the innermost call from the game into a script on this thread
    // has spent its budget. A costly game function asks first and does
    // nothing then: a coroutine that loops around it runs up to a hook
    // stride further before its error, and must not get that many more
    // imports.
    static bool RunningScriptSpent();
    // Whether the call from the game into the state that is running (a step
    // of a level's scripts is one) has nothing left of its budget: what the
    // step had left is spent, or a script was cut off for it. False outside
    // any call. Main thread.
    static bool IsSpent(lua_State* L);
    // Raises the budget's error ("script exceeded its budget of N
    // instructions", N the figure that cut it off) in the state; does not
    // return.
    static int RaiseExceeded(lua_State* L);
    // How many bytes of log text the running call may still write, taking up
    // to that many of the wanted ones: a script that logs without end fills
    // the disk at the speed of its loop otherwise. Each outermost call
    // (a whole step of callbacks is one) may write kLogBytesPerCall. For a
    // state without a budget or outside any call, all of them.
    static size_t TakeLogBytes(lua_State* L, size_t wanted);
    static constexpr size_t kLogBytesPerCall = size_t{64} << 10;
    // What the scripts may write in all: a state's, or a share's members'
    // together (a level's). An allowance per call alone still lets a script
    // that logs in every step fill the disk within hours. Once spent, their
    // lines are dropped, after one line that says so.
    static constexpr size_t kLogBytesInAll = size_t{4} << 20;
    // For a line about the state written by the game once a call into it has
    // ended (why the call stopped): counted against what the state may write
    // in all, and false once that is spent (the line is then not to be
    // written; the notice that says so was). A line written while a script
    // runs on this thread is the log's gate's to count: true.
    static bool TakeLogLine(lua_State* L, size_t bytes);
    // The log's question for every line written on this thread while a call
    // from the game into a script runs (Install makes the log ask it):
    // whatever causes the line (the script's Log, the API's warnings about
    // its arguments, its errors), it is the script's doing, and counts
    // against the same allowance. Once a line does not fit, the log writes
    // one notice and then drops the call's lines.
    static CLog::LineGate AdmitRunningScriptLog(size_t bytes);

    // The allocator's report of a growth of the state's memory while it
    // runs: bytes handed out cost the time of writing them, which the
    // instruction count does not see (a loop that appends to a growing
    // string copies it whole each time). Charged at kBytesPerInstruction;
    // no Lua call is made.
    static void ChargeAllocation(CScriptMemory& memory, size_t bytes);
    static constexpr size_t kBytesPerInstruction = 64;
    // The allocator's report of a growth it refused while the state runs:
    // Lua collects the whole state before it tries again and raises, so a
    // script that keeps asking for what it may not have (inside pcall) has
    // the state walked each time. Charged as the state's bytes.
    static void ChargeRefusal(CScriptMemory& memory);
    // The longest string a script may make while it runs, in bytes. Lua
    // compares, hashes or converts a string in one instruction, at a cost
    // its length sets; no text a level needs comes near this.
    static constexpr size_t kMaxStringBytes = size_t{1} << 20;
    // What Lua's own library covered of a string in one call of the C
    // library (platform/StringScanMeter.h), charged at
    // kScannedBytesPerInstruction to the call running on this thread; no Lua
    // call is made. Comparing strings reads two of them, from memory rather
    // than a cache for long ones: a byte costs more than one written.
    static void ChargeScanned(size_t bytes);
    static constexpr size_t kScannedBytesPerInstruction = 16;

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
    // The call this one runs inside, on this thread.
    CScriptBudget* m_outer;
    // What this call had when it began, when it is charged to a call of
    // another state (m_outer's); -1 otherwise.
    long long m_chargedFrom = -1;
    // The same when it is charged to an open share instead.
    long long m_sharedFrom = -1;
    // The log allowance this call began with, when it is drawn from another
    // call or a share; -1 otherwise.
    long long m_logFrom = -1;
};

// One budget for several states together: a level's scripts (its own and the
// additional ones) within one step of the world. While a step is open, every
// call from the game into a member state (an update callback, a delayed call,
// an event handler the simulation sets off) runs within what the step has
// left and is charged to it when it ends, and the members' memory together
// stays within one cap. Each state alone would otherwise get the whole
// budget, and a level of many scripts, or of many events in one step, many
// times over.
//
// Outside a step (a level's set-up, its end) the members run on their own
// budgets as before. Main thread (or the level-loading thread while a level
// is built). The share must outlive its members' states: hold it by shared
// pointer beside each one.
class CScriptBudgetShare
{
public:
    // About twenty milliseconds of Lua: a step of a level's scripts may hold
    // up a frame, not more.
    static constexpr int kDefaultStepInstructions = 2000000;

    explicit CScriptBudgetShare(int stepInstructions = kDefaultStepInstructions,
                                size_t bytes = CScriptBudget::kDefaultBytes);
    CScriptBudgetShare(const CScriptBudgetShare&) = delete;
    CScriptBudgetShare& operator=(const CScriptBudgetShare&) = delete;

    // Makes the state (one with a budget and its memory attached) a member;
    // false otherwise.
    bool Join(lua_State* L);

    // A step: full budget at its start. EndStep tells whether the members
    // spent it all (a script was cut off for it).
    void BeginStep();
    bool EndStep();
    // Holds a step open for its lifetime; Spent is EndStep's answer.
    class Step
    {
    public:
        explicit Step(CScriptBudgetShare& share) : m_share(share) { share.BeginStep(); }
        ~Step() { End(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        // Ends the step now (once); whether it was spent.
        bool End();

    private:
        CScriptBudgetShare& m_share;
        bool m_ended = false;
        bool m_spent = false;
    };

    bool IsStepOpen() const { return m_open; }
    int GetStepInstructions() const { return m_stepInstructions; }
    void SetStepInstructions(int instructions) { m_stepInstructions = instructions; }
    // The members' bytes together, and their cap.
    const CScriptMemory& GetMemory() const { return m_memory; }
    void SetMemoryLimit(size_t bytes) { m_memory.cap = bytes; }

private:
    friend class CScriptBudget;
    friend struct CScriptBudget::Account;

    int m_stepInstructions;
    long long m_remaining = 0;
    size_t m_logBytes = 0;
    // What the members may still write to the log in all.
    size_t m_logTotal = CScriptBudget::kLogBytesInAll;
    bool m_logTotalSpent = false;
    bool m_open = false;
    CScriptMemory m_memory;
};
