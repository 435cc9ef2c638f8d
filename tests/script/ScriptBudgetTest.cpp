#include "engine/LuaTable.h"
#include "engine/ScriptBudget.h"
#include "engine/Vect2f.h"
#include "map/LevelSkin.h"
#include "platform/StringScanMeter.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"
#include "support/LogCapture.h"

#include <functional>
#include <memory>
#include <string>
#include <gtest/gtest.h>
#include <luabind/object.hpp>

namespace
{
// Small enough that a test's endless loop ends in milliseconds; large enough
// for everything else the tests run.
constexpr int kBudget = 100000;
const char* const kExceeded = "exceeded its budget of 100000 instructions";

class ScriptBudgetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), kBudget)); }
    int Global(const char* name) { return LuaTable::GetInt(m_manager.GetGlobals(), name); }

    CLogCapture m_log;
    LevelScriptManager m_manager{nullptr};
};

// A script stuck in a loop somewhere the game calls it.
struct EndlessScript
{
    const char* where;
    const char* script; // loaded first; it may itself be the endless part
    std::function<void(LevelScriptManager&)> call;
};
} // namespace

TEST_F(ScriptBudgetTest, EndlessScriptsEndWithALogLineAndTheStateRunsOn)
{
    const auto nothing = [](LevelScriptManager&) {};
    const auto step = [](LevelScriptManager& m) { m.Update(16); };
    const EndlessScript cases[] = {
        {"the level's own chunk", "while true do end", nothing},
        {"a loop that catches the error", "while true do pcall(function() while true do end end) end",
         nothing},
        {"a coroutine", "coroutine.wrap(function() while true do end end)()", nothing},
        {"an xpcall message handler", "xpcall(error, function() while true do end end)", nothing},
        {"both sides of an xpcall",
         "xpcall(function() while true do end end, function() while true do end end)", nothing},
        {"an update callback", "ScriptMgr:SetUpdateCallback(function() while true do end end)", step},
        {"a delayed call", "ScriptMgr:DoDelayedCall(1, function() while true do end end)", step},
        {"a level function", "Level = { MapGenScript = function() while true do end end }",
         [](LevelScriptManager& m) { EXPECT_FALSE(m.CallLevelFunction("MapGenScript")); }},
        {"the level table's __index",
         "Level = setmetatable({}, { __index = function() while true do end end })",
         [](LevelScriptManager& m) { EXPECT_FALSE(m.GetLevelTable("MapSkinFilename").is_valid()); }},
        // Each registration compares the new callback with the present ones
        // through a call back into Lua: those calls share the outer budget
        // rather than each starting a fresh one.
        {"calls back into the game", R"(
local first = function() end
local second = function() end
ScriptMgr:SetUpdateCallback(first)
while true do ScriptMgr:SetUpdateCallback(second) end)",
         nothing},
    };
    for (const EndlessScript& c : cases)
    {
        SCOPED_TRACE(c.where);
        CLogCapture log;
        LevelScriptManager manager(nullptr);
        ASSERT_TRUE(CScriptBudget::SetInstructions(manager.GetState(), kBudget));
        manager.LoadBuffer(c.script);
        c.call(manager);
        EXPECT_TRUE(log.Contains(kExceeded)) << log.Text();
        EXPECT_EQ(lua_gettop(manager.GetState()), 0);
        // The next call has a budget of its own.
        EXPECT_TRUE(manager.LoadBuffer("Alive = 1")) << log.Text();
        EXPECT_EQ(LuaTable::GetInt(manager.GetGlobals(), "Alive"), 1);
    }
}

TEST_F(ScriptBudgetTest, EveryCallFromTheGameHasAFreshBudget)
{
    // Each update costs about half the budget: the steps together cost far
    // more than one budget.
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
Count = 0
ScriptMgr:SetUpdateCallback(function() for i = 1, 10000 do Count = Count + 1 end end))"));
    for (int i = 0; i < 6; ++i)
        m_manager.Update(16);
    EXPECT_EQ(Global("Count"), 60000);
    EXPECT_FALSE(m_log.Contains("budget")) << m_log.Text();
}

// A delayed call due in a step whose budget is spent, by a callback before
// it or by its own loop, is not lost with the step: it fires in the next.
TEST_F(ScriptBudgetTest, DelayedCallsCutOffByTheBudgetFireInALaterStep)
{
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
Steps, Waited, Tries, Looped = 0, 0, 0, 0
ScriptMgr:SetUpdateCallback(function() Steps = Steps + 1 if Steps == 2 then while true do end end end)
-- Due in the second step (32 ms), which the callback spends.
ScriptMgr:DoDelayedCall(20, function() Waited = Steps end)
-- Due in the third, where it loops itself the first time it runs.
ScriptMgr:DoDelayedCall(40, function() Tries = Tries + 1 if Tries == 1 then while true do end end Looped = Steps end)
)"));
    for (int i = 0; i < 5; ++i)
        m_manager.Update(16);
    EXPECT_EQ(Global("Waited"), 3);
    EXPECT_EQ(Global("Tries"), 2);
    EXPECT_EQ(Global("Looped"), 4);
    EXPECT_EQ(m_manager.GetDelayedCallCount(), 0u);
    EXPECT_EQ(m_log.Count(kExceeded), 2) << m_log.Text();
}

TEST_F(ScriptBudgetTest, WhereALoopIsCutOffDoesNotDependOnTheMachine)
{
    const char* const script = "Count = 0 while true do Count = Count + 1 end";
    EXPECT_FALSE(m_manager.LoadBuffer(script));
    LevelScriptManager again(nullptr);
    ASSERT_TRUE(CScriptBudget::SetInstructions(again.GetState(), kBudget));
    EXPECT_FALSE(again.LoadBuffer(script));
    EXPECT_GT(Global("Count"), 0);
    EXPECT_EQ(LuaTable::GetInt(again.GetGlobals(), "Count"), Global("Count"));
}

TEST_F(ScriptBudgetTest, EndlessSkinEndsAndReadsAsHavingNoMaterials)
{
    LevelSkinManager skin;
    ASSERT_TRUE(CScriptBudget::SetInstructions(skin.GetState(), kBudget));
    EXPECT_FALSE(skin.LoadBuffer("LevelSkin = { Materials = {} } while true do end"));
    EXPECT_TRUE(m_log.Contains(kExceeded)) << m_log.Text();
    LevelMaterial material;
    EXPECT_FALSE(skin.FindMaterial("SolidWall", material));
}

TEST_F(ScriptBudgetTest, ScriptsCannotWriteFinalizers)
{
    // Lua runs a finalizer with hooks off, where no budget reaches it, and
    // again when the level closes: one that never returned would hang the game.
    EXPECT_FALSE(m_manager.LoadBuffer("setmetatable({}, { __gc = function() while true do end end })"));
    EXPECT_TRUE(m_log.Contains("finalizer")) << m_log.Text();
    // Nor through a game object's metatable, which holds the finalizer that
    // frees it.
    ASSERT_TRUE(m_manager.LoadBuffer(
        "Hidden = getmetatable(ScriptMgr) == nil and getmetatable(vect2f(1, 2)) == nil"));
    EXPECT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "Hidden"));
    // Nor through luabind's classes written in Lua, whose "__finalize" their
    // objects' finalizer calls.
    EXPECT_FALSE(m_manager.LoadBuffer(R"(
class 'Loop'
function Loop:__finalize() while true do end end
Loop())"));
    EXPECT_FALSE(m_log.Contains(kExceeded)) << m_log.Text();
}

TEST_F(ScriptBudgetTest, ScriptsThatHoardMemoryEndWithALogLineAndTheStateRunsOn)
{
    // Copying is charged as instructions: the memory must run out first.
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
    ASSERT_TRUE(CScriptBudget::SetMemoryLimit(m_manager.GetState(), size_t{32} << 20));
    const char* const scripts[] = {
        "local t = {} while true do t[#t + 1] = string.rep('x', 100000) .. #t end",
        "Huge = string.rep('x', 1e9)",
        "local s = 'x' while true do s = s .. s end",
    };
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        CLogCapture log;
        EXPECT_FALSE(m_manager.LoadBuffer(script));
        EXPECT_TRUE(log.Contains("not enough memory")) << log.Text();
        EXPECT_TRUE(m_manager.LoadBuffer("Alive = 1")) << log.Text();
    }
}

// Work that Lua or the game does in C within one instruction is charged by
// its size: each of these runs well within the budget by its instructions
// alone, and far beyond it in time.
TEST_F(ScriptBudgetTest, WorkInCIsChargedByItsSize)
{
    struct Case
    {
        const char* what;
        const char* setUp;
        const char* work;
        bool scansStrings; // charged only where the build meters Lua's scans
    };
    const Case cases[] = {
        {"calls into C", "", "for i = 1, 15000 do math.abs(i) end", false},
        {"calls of a script's function", "local function f() end F = f", "for i = 1, 15000 do F() end",
         false},
        {"a list of values passed on, one longer each call",
         "function Grow(n, ...) if n == 0 then return select('#', ...) end return Grow(n - 1, n, ...) end",
         "Grow(3000)", false},
        {"comparing long strings", "A = string.rep('x', 1000000) B = string.rep('x', 999999) .. 'x'",
         "for i = 1, 100 do local same = A == B end", true},
        {"ordering long strings", "A = string.rep('x', 1000000) B = string.rep('x', 999999) .. 'y'",
         "for i = 1, 100 do local less = A < B end", true},
        {"converting a long text", "A = string.rep(' ', 100000) .. '7'",
         "for i = 1, 100 do local n = A + 1 end", true},
        // Each refused allocation has Lua walk the whole state first.
        {"asking again and again for memory there is no room for",
         "Hoard = {} pcall(function() while true do Hoard[#Hoard + 1] = string.rep('x', 1000) .. #Hoard end "
         "end)",
         "for i = 1, 1000 do pcall(function() local t = {} end) end", false},
    };
    ASSERT_TRUE(CScriptBudget::SetMemoryLimit(m_manager.GetState(), size_t{4} << 20));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.scansStrings && !AreStringScansMetered())
            continue;
        ASSERT_TRUE(
            CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
        ASSERT_TRUE(m_manager.LoadBuffer(c.setUp)) << m_log.Text();
        ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), kBudget));
        CLogCapture log;
        EXPECT_FALSE(m_manager.LoadBuffer(c.work));
        EXPECT_TRUE(log.Contains(kExceeded)) << log.Text();
        ASSERT_TRUE(m_manager.LoadBuffer("A, B, Hoard = nil, nil, nil collectgarbage()"));
    }
}

// A string longer than a script may make is refused as memory is: no text a
// level needs comes near it, and Lua handles a string whole in one
// instruction.
TEST_F(ScriptBudgetTest, AScriptsStringsAreAMegabyteAtMost)
{
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
    EXPECT_TRUE(m_manager.LoadBuffer("Longest = #string.rep('x', 1024 * 1024)")) << m_log.Text();
    EXPECT_EQ(Global("Longest"), 1024 * 1024);
    CLogCapture log;
    EXPECT_FALSE(m_manager.LoadBuffer("Longer = string.rep('x', 1024 * 1024 + 1)"));
    EXPECT_FALSE(m_manager.LoadBuffer("Longer = string.rep('x', 1024 * 1024) .. 'x'"));
    EXPECT_EQ(log.Count("not enough memory"), 2) << log.Text();
}

TEST_F(ScriptBudgetTest, AScriptAtItsMemoryLimitStillGetsWhatTheGameHandsIt)
{
    // The values the game pushes for a call are made outside any protected
    // call, where a failed allocation would end the process: the cap holds
    // only while the script runs. Copying is charged as instructions: the
    // memory must run out first.
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
    ASSERT_TRUE(CScriptBudget::SetMemoryLimit(m_manager.GetState(), size_t{4} << 20));
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
Level = { OnDebugCall = function(pos) Calls = Calls + 1 end }
Calls = 0
Hoard = {}
Full = not pcall(function() while true do Hoard[#Hoard + 1] = string.rep('x', 1000) .. #Hoard end end))"));
    ASSERT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "Full"));
    for (int i = 0; i < 2000; ++i)
        m_manager.CallLevelFunctionWithPos("OnDebugCall", vect2f(1.0f, 2.0f));
    EXPECT_EQ(Global("Calls"), 2000);
}

TEST_F(ScriptBudgetTest, AStepOfCallbacksSharesOneBudget)
{
    // Each callback costs about a third of the budget: alone each would run
    // to its end every step, together they cannot. (Each closure keeps its
    // own i: Lua reuses a closure without upvalues of its own.)
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
Done = 0
for i = 1, 4 do
    ScriptMgr:SetUpdateCallback(function() for j = 1, 35000 do end Done = Done + i - i + 1 end)
end)"));
    m_manager.Update(16);
    EXPECT_EQ(Global("Done"), 2);
    EXPECT_TRUE(m_log.Contains(kExceeded)) << m_log.Text();
    // The next step has a budget of its own.
    m_manager.Update(16);
    EXPECT_EQ(Global("Done"), 4);
}

// The error names the figure that cut the script off. Within a step that is
// what the level's scripts had left of it, often far below a call's own
// budget: a log that named only the call's own sent readers after the wrong
// figure.
TEST_F(ScriptBudgetTest, TheBudgetErrorNamesTheFigureThatApplied)
{
    const char* const looping = "ScriptMgr:SetUpdateCallback(function() while true do end end)";
    const struct
    {
        const char* name;
        int stepInstructions;
        int calls; // in one step; the error of the last is looked at
        std::string error;
    } cases[] = {
        {"the step's figure, below the call's own", 60000, 1,
         "exceeded its budget of 60000 instructions (what the level's scripts had left of this step's 60000; "
         "a call alone may run 100000)"},
        {"a later call of a step already spent", 60000, 2,
         "exceeded its budget of 0 instructions (what the level's scripts had left of this step's 60000; "
         "a call alone may run 100000)"},
        {"the call's own figure, below the step's", 500000, 1, kExceeded},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelScriptManager manager(nullptr);
        ASSERT_TRUE(CScriptBudget::SetInstructions(manager.GetState(), kBudget));
        auto share = std::make_shared<CScriptBudgetShare>(c.stepInstructions);
        ASSERT_TRUE(manager.JoinBudgetShare(share));
        ASSERT_TRUE(manager.LoadBuffer(looping));
        CScriptBudgetShare::Step step(*share);
        for (int i = 1; i < c.calls; ++i)
            manager.Update(16);
        CLogCapture log;
        manager.Update(16);
        EXPECT_EQ(log.Count("exceeded its budget of"), 1) << log.Text();
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        // Only a step whose figure applied was spent.
        const bool stepApplied = c.stepInstructions < kBudget;
        EXPECT_EQ(log.Contains("had left"), stepApplied) << log.Text();
        EXPECT_EQ(step.End(), stepApplied);
    }
}

TEST_F(ScriptBudgetTest, UpdateCallbacksAreKeptOnceAndLeaveAtTheNextStep)
{
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
    // Many callbacks, each registered twice: the second time changes nothing.
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
Calls = 0
Callbacks = {}
for i = 1, 16000 do
    Callbacks[i] = function() Calls = Calls + i - i + 1 end
    ScriptMgr:SetUpdateCallback(Callbacks[i])
    ScriptMgr:SetUpdateCallback(Callbacks[i])
end)"));
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 16000u);
    m_manager.Update(16);
    EXPECT_EQ(Global("Calls"), 16000);

    // A removed callback stays until the next step, and adding it again
    // before then does not keep it.
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
for i = 1, 16000, 2 do ScriptMgr:RemoveUpdateCallback(Callbacks[i]) end
ScriptMgr:SetUpdateCallback(Callbacks[1])
ScriptMgr:RemoveUpdateCallback(function() end)
Calls = 0)"));
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 16000u);
    m_manager.Update(16);
    EXPECT_EQ(Global("Calls"), 8000);
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 8000u);
    // Once gone, a callback may come back.
    ASSERT_TRUE(m_manager.LoadBuffer("ScriptMgr:SetUpdateCallback(Callbacks[1]) Calls = 0"));
    m_manager.Update(16);
    EXPECT_EQ(Global("Calls"), 8001);
    EXPECT_FALSE(m_log.Contains("budget")) << m_log.Text();
}

TEST_F(ScriptBudgetTest, ScriptLogLinesAreCutAndEachCallWritesABoundedAmount)
{
    ASSERT_TRUE(CScriptBudget::SetInstructions(m_manager.GetState(), CScriptBudget::kDefaultInstructions));
    CLogCapture log;
    ASSERT_TRUE(m_manager.LoadBuffer("Log(string.rep('x', 1000000))"));
    EXPECT_TRUE(log.Contains(std::string(1024, 'x') + " [...]")) << log.Text().size();
    EXPECT_LT(log.Text().size(), 2000u);

    CLogCapture flood;
    ASSERT_TRUE(m_manager.LoadBuffer(R"(
local line = string.rep('y', 1000)
ScriptMgr:SetUpdateCallback(function() for i = 1, 100000 do Log(line) end end))"));
    m_manager.Update(16);
    const size_t oneStep = flood.Text().size();
    EXPECT_LT(oneStep, CScriptBudget::kLogBytesPerCall + 2000);
    EXPECT_GT(oneStep, CScriptBudget::kLogBytesPerCall / 2);
    EXPECT_EQ(flood.Count("wrote too much at once"), 1);
    // Every step may write its share again.
    m_manager.Update(16);
    EXPECT_EQ(flood.Count("wrote too much at once"), 2);
}
