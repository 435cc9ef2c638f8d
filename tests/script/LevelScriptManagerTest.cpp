#include "engine/FileHashChecker.h"
#include "engine/LuaTable.h"
#include "engine/Vect2f.h"
#include "script/LevelScriptHost.h"
#include "script/LevelScriptManager.h"
#include "script/LuaNotificationDelegate.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <luabind/object.hpp>
#include <map>

namespace
{
const int kStep = 16;

// The world's side as the manager sees it: a bus that delivers in
// subscription order, and an API that leaves one marker global.
class CFakeHost : public ILevelScriptHost
{
public:
    void RegisterScriptApi(LevelScriptManager& manager) override
    {
        ++m_apiRegistrations;
        manager.RegisterLanguageApi();
        manager.LoadBuffer("GameWorld = 'the world'");
    }
    void SubscribeToNotification(LuaNotificationDelegate& delegate, int type) override
    {
        m_subscribers.push_back({type, &delegate});
    }
    void UnsubscribeFromNotifications(LuaNotificationDelegate& delegate) override
    {
        m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                           [&](const auto& s) { return s.second == &delegate; }),
                            m_subscribers.end());
    }
    void Post(int type, const std::string& text, const vect2f& position, const std::string& text2)
    {
        // Copied: a handler may subscribe more while this one is delivered.
        const auto subscribers = m_subscribers;
        for (const auto& [subscribedType, delegate] : subscribers)
        {
            if (subscribedType == type)
                delegate->OnNotification(type, text, position, text2);
        }
    }
    size_t SubscriberCount() const { return m_subscribers.size(); }

    int m_apiRegistrations = 0;
    std::vector<std::pair<int, LuaNotificationDelegate*>> m_subscribers;
};

class LevelScriptManagerTest : public ::testing::Test
{
protected:
    void Run(const char* script) { ASSERT_TRUE(m_manager.LoadBuffer(script)) << m_log.Text(); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_manager.Update(kStep);
    }
    int Global(const char* name) { return LuaTable::GetInt(m_manager.GetGlobals(), name); }
    std::string Text(const char* name) { return LuaTable::GetString(m_manager.GetGlobals(), name); }

    CLogCapture m_log;
    CFakeHost m_host;
    LevelScriptManager m_manager{&m_host};
};

} // namespace

TEST_F(LevelScriptManagerTest, StateHasTheHostsApiAndScriptMgrButNoSystemAccess)
{
    EXPECT_EQ(m_host.m_apiRegistrations, 1);
    Run(R"(
World = GameWorld
HasMgr = ScriptMgr ~= nil and ScriptMgr.DoDelayedCall ~= nil
NoSystem = io == nil and os == nil and package == nil and debug == nil and dofile == nil and loadfile == nil
)");
    EXPECT_EQ(Text("World"), "the world");
    EXPECT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "HasMgr"));
    EXPECT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "NoSystem"));
}

TEST_F(LevelScriptManagerTest, UpdateCallbacksRunEveryStepInOrder)
{
    Run(R"(
Calls = ""
local function late(ms) Calls = Calls .. "L" end
function First(ms) Calls = Calls .. "F" .. ms; ScriptMgr:SetUpdateCallback(late) end
function Broken(ms) error("callback broke") end
function Second(ms) Calls = Calls .. "S" end
ScriptMgr:SetUpdateCallback(First)
ScriptMgr:SetUpdateCallback(First)
ScriptMgr:SetUpdateCallback(Broken)
ScriptMgr:SetUpdateCallback(Second)
ScriptMgr:SetUpdateCallback("not a function")
)");
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 3u);
    // A callback added during the pass runs in the same pass; an error stops
    // only its own callback.
    Steps(1);
    EXPECT_EQ(Text("Calls"), "F16SL");
    EXPECT_TRUE(m_log.Contains("Lua error in an update callback: [string"));
    EXPECT_TRUE(m_log.Contains("callback broke"));
    Steps(1);
    EXPECT_EQ(Text("Calls"), "F16SLF16SL");
    EXPECT_EQ(m_log.Count("callback broke"), 2);
}

TEST_F(LevelScriptManagerTest, RemovalsTakeEffectAtTheNextUpdate)
{
    Run(R"(
Count = 0
function Tick() Count = Count + 1 end
function Remover() ScriptMgr:RemoveUpdateCallback(Tick) end
ScriptMgr:SetUpdateCallback(Tick)
)");
    Steps(1);
    EXPECT_EQ(Global("Count"), 1);

    // Removed and set again in one step: still present when set, so the
    // removal wins at the next update.
    Run("ScriptMgr:RemoveUpdateCallback(Tick) ScriptMgr:SetUpdateCallback(Tick)");
    Steps(1);
    EXPECT_EQ(Global("Count"), 1);
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 0u);

    // Removed while not yet set, then set in the same step: the removal
    // still applies at the next update, before the callbacks run.
    Run("ScriptMgr:RemoveUpdateCallback(Tick) ScriptMgr:SetUpdateCallback(Tick)");
    Steps(1);
    EXPECT_EQ(Global("Count"), 1);
    EXPECT_EQ(m_manager.GetUpdateCallbackCount(), 0u);
    // That removal is spent: the function set afterwards stays.
    Run("ScriptMgr:SetUpdateCallback(Tick)");
    Steps(2);
    EXPECT_EQ(Global("Count"), 3);
    Run("ScriptMgr:RemoveUpdateCallback(Tick)");
    Steps(1);

    // A removal asked for during the pass waits for the next update.
    Run("ScriptMgr:SetUpdateCallback(Remover) ScriptMgr:SetUpdateCallback(Tick)");
    Steps(1);
    EXPECT_EQ(Global("Count"), 4);
    Steps(1);
    EXPECT_EQ(Global("Count"), 4);
}

TEST_F(LevelScriptManagerTest, RemovalsLeaveInTheOrderAskedEachReplacedByTheLast)
{
    Run(R"(
Calls = ""
for _, name in ipairs({"A", "B", "C", "D", "E"}) do
  _G[name] = function() Calls = Calls .. name end
  ScriptMgr:SetUpdateCallback(_G[name])
end
ScriptMgr:RemoveUpdateCallback(C)
ScriptMgr:RemoveUpdateCallback(B)
)");
    // C leaves first and E takes its place (A B E D); then B leaves and D
    // takes its place.
    Steps(1);
    EXPECT_EQ(Text("Calls"), "ADE");
}

TEST_F(LevelScriptManagerTest, DelayedCallsFireWhenTheirTimeHasPassed)
{
    Run(R"(
Once, Repeats, NotTrue = 0, 0, 0
ScriptMgr:DoDelayedCall(1000, function() Once = Once + 1 end)
ScriptMgr:DoDelayedCall(1000, function() Repeats = Repeats + 1; return Repeats < 3 end)
ScriptMgr:DoDelayedCall(1000, function() NotTrue = NotTrue + 1; return 1 end)
)");
    // 62 steps are 992 ms; the 63rd reaches 1008.
    Steps(62);
    EXPECT_EQ(Global("Once"), 0);
    Steps(1);
    EXPECT_EQ(Global("Once"), 1);
    EXPECT_EQ(Global("Repeats"), 1);
    EXPECT_EQ(Global("NotTrue"), 1);
    EXPECT_EQ(m_manager.GetDelayedCallCount(), 1u);
    // Re-armed to the full period: the 8 ms overshoot is not carried over.
    Steps(62);
    EXPECT_EQ(Global("Repeats"), 1);
    Steps(1);
    EXPECT_EQ(Global("Repeats"), 2);
    Steps(63);
    EXPECT_EQ(Global("Repeats"), 3); // returned false this time
    Steps(63);
    EXPECT_EQ(Global("Repeats"), 3);
    EXPECT_EQ(m_manager.GetDelayedCallCount(), 0u);
}

TEST_F(LevelScriptManagerTest, LoopedCallsStartAtTheNextPass)
{
    Run(R"(
Fired = 0
ScriptMgr:DoImmideateLoopedCall(500, function() Fired = Fired + 1; return true end)
function StartNested(ms)
  ScriptMgr:RemoveUpdateCallback(StartNested)
  ScriptMgr:DoImmideateLoopedCall(500, function() Nested = (Nested or 0) + 1 end)
end
)");
    Steps(1);
    EXPECT_EQ(Global("Fired"), 1);
    // Then every 32 steps (512 ms).
    Steps(31);
    EXPECT_EQ(Global("Fired"), 1);
    Steps(1);
    EXPECT_EQ(Global("Fired"), 2);

    // Made inside an update callback: fires in that same update.
    Run("ScriptMgr:SetUpdateCallback(StartNested)");
    Steps(1);
    EXPECT_EQ(Global("Nested"), 1);
}

TEST_F(LevelScriptManagerTest, BadDelayedCallsAreIgnoredAndErrorsLogged)
{
    Run(R"(
ScriptMgr:DoDelayedCall(0, function() end)
ScriptMgr:DoDelayedCall(-5, function() end)
ScriptMgr:DoDelayedCall(100, "not a function")
ScriptMgr:DoDelayedCall("100", function() end)
ScriptMgr:DoImmideateLoopedCall(0, function() end)
)");
    EXPECT_EQ(m_manager.GetDelayedCallCount(), 0u);
    EXPECT_EQ(m_log.Text(), "");

    // 2.5 rounds to 2 ms, ties to even: due in the first 16 ms step.
    Run("ScriptMgr:DoDelayedCall(2.5, function() error('delayed broke') end)");
    Steps(1);
    EXPECT_EQ(m_log.Count("Lua error in a delayed call: "), 1);
    EXPECT_TRUE(m_log.Contains("delayed broke"));
    EXPECT_EQ(m_manager.GetDelayedCallCount(), 0u);
}

TEST_F(LevelScriptManagerTest, SubscribedTablesHearTheirEvents)
{
    Run(R"(
Heard = {}
Listener = {}
function Listener:OnEvent(name, text, pos, text2)
  table.insert(Heard, name .. "|" .. text .. "|" .. pos.x .. "," .. pos.y .. "|" .. text2 .. "|" .. tostring(self == Listener))
end
ScriptMgr:SubscribeToEvent("nt_point_captured", Listener)
ScriptMgr:SubscribeToEvent("NT_POINT_CAPTURED", Listener)
ScriptMgr:SubscribeToEvent("NT_NONE", Listener)
ScriptMgr:SubscribeToEvent("NT_NO_SUCH_EVENT", Listener)
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", "not a table")
)");
    // The load's purge joined both valid subscriptions to the bus.
    EXPECT_EQ(m_host.SubscriberCount(), 2u);
    m_host.Post(16, "Point1", vect2f(12.5f, -3.0f), "captured");
    m_host.Post(14, "other", vect2f(), "");
    Run("Count = #Heard First = Heard[1]");
    EXPECT_EQ(Global("Count"), 2); // subscribed twice: heard twice
    EXPECT_EQ(Text("First"), "NT_POINT_CAPTURED|Point1|12.5,-3|captured|true");
    EXPECT_EQ(m_log.Text(), "");
}

TEST_F(LevelScriptManagerTest, SubscriptionLifecycle)
{
    Run(R"(
Calls = 0
Early = { OnEvent = function() Calls = Calls + 1 end }
Late = { OnEvent = function() Calls = Calls + 100 end }
Broken = { OnEvent = function() error("handler broke") end }
NoHandler = {}
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", Early)
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", Broken)
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", NoHandler)
-- Made and unsubscribed before any purge: the subscription stays.
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", Late)
ScriptMgr:UnsubscribeEvent(Late)
-- OnEvent was read when the subscription was made.
Early.OnEvent = function() Calls = Calls + 1000 end
)");
    EXPECT_EQ(m_manager.GetSubscriptionCount(), 4u);
    m_host.Post(2, "win", vect2f(), "");
    m_host.Post(2, "win", vect2f(), "");
    EXPECT_EQ(Global("Calls"), 202);
    // An error is logged per notification; the handler stays subscribed.
    EXPECT_EQ(m_log.Count("Lua error in OnEvent for NT_GAME_OVER: "), 2);

    // The table without a handler never was active: gone at the next purge,
    // as is the one unsubscribed now; both leave the bus.
    Run("ScriptMgr:UnsubscribeEvent(Early)");
    m_host.Post(2, "win", vect2f(), "");
    EXPECT_EQ(Global("Calls"), 302);
    Steps(1);
    EXPECT_EQ(m_manager.GetSubscriptionCount(), 2u);
    EXPECT_EQ(m_host.SubscriberCount(), 2u);
}

TEST_F(LevelScriptManagerTest, ScriptErrorsInTablesNeverEndTheProcess)
{
    // A hostile __eq or __index raises from inside the manager's own
    // comparisons and reads; outside a protected call that would be the
    // panic handler.
    Run(R"(
local hostile = { __eq = function() error("eq broke") end, __index = function() error("index broke") end }
A = setmetatable({ OnEvent = function() end }, hostile)
B = setmetatable({}, hostile)
ScriptMgr:SubscribeToEvent("NT_GAME_OVER", A)
Level = setmetatable({}, hostile)
)");
    Run("ScriptMgr:UnsubscribeEvent(B)");
    EXPECT_FALSE(m_manager.CallLevelFunction("MapGenScript"));
    EXPECT_TRUE(m_log.Contains("eq broke"));
    EXPECT_TRUE(m_log.Contains("index broke"));
    Run("Alive = true");
}

TEST_F(LevelScriptManagerTest, GameObjectsOnTheRightOfAnOperatorAreAScriptErrorNotACrash)
{
    // The object library's own operators assume the object on the left; a
    // text or number there failed an assertion in it and ended the game.
    Run("P = vect2f(3, 4)");
    const char* const expressions[] = {
        "return 'at ' .. P",    "return 2 * P", "return 1 + P", "return 1 - P",  "return 1 / P",
        "return 1 % P",         "return 2 ^ P", "return 1 < P", "return 1 <= P", "return 'a' .. ScriptMgr",
        "return 1 + ScriptMgr",
    };
    const std::string refusal = "a game object can only be the left operand here";
    for (const char* expression : expressions)
    {
        SCOPED_TRACE(expression);
        const int before = m_log.Count(refusal);
        EXPECT_FALSE(m_manager.LoadBuffer(expression));
        EXPECT_EQ(m_log.Count(refusal), before + 1) << m_log.Text();
    }
    // With the object on the left they work as before.
    Run(R"(
Sum = (P + vect2f(1, 1)).x
Scaled = (P * 2).y
Text = "at " .. tostring(P)
Same = P == vect2f(3, 4))");
    EXPECT_EQ(Global("Sum"), 4);
    EXPECT_EQ(Global("Scaled"), 8);
    EXPECT_EQ(Text("Text"), "at vect2f(3, 4)");
    EXPECT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "Same"));
    // An operator the class lacks stays the library's own error.
    EXPECT_FALSE(m_manager.LoadBuffer("return P .. 'x'"));
    EXPECT_TRUE(m_log.Contains("no __concat operator")) << m_log.Text();
}

TEST_F(LevelScriptManagerTest, LevelFunctions)
{
    Run(R"(
Level = {
  MapSkinFilename = "jungle.lua",
  MapGenScript = function() Built = true end,
  GetLevelReward = function() return 7.5 end,
  GetLevelProgress = function() return 0.25 end,
  Wordy = function() return "seven" end,
  Numeric = function() return "2.5" end,
  Nothing = function() end,
  NotANumber = function() return 0/0 end,
  Broken = function() local t = nil; return t.field end,
  OnDebugCall = function(pos) Debug = pos.x + pos.y end,
}
)");
    EXPECT_EQ(LuaTable::GetString(m_manager.GetGlobals(), "Missing"), "");
    EXPECT_EQ(luabind::type(m_manager.GetLevelTable("MapSkinFilename")), LUA_TSTRING);
    EXPECT_FALSE(m_manager.GetLevelTable("Absent").is_valid());

    EXPECT_TRUE(m_manager.CallLevelFunction("MapGenScript"));
    EXPECT_TRUE(LuaTable::GetBool(m_manager.GetGlobals(), "Built"));
    int reward = 0;
    EXPECT_TRUE(m_manager.CallLevelFunctionInt("GetLevelReward", reward));
    EXPECT_EQ(reward, 8); // 7.5: ties to even
    float progress = 0.0f;
    EXPECT_TRUE(m_manager.CallLevelFunctionFloat("GetLevelProgress", progress));
    EXPECT_FLOAT_EQ(progress, 0.25f);
    EXPECT_TRUE(m_manager.CallLevelFunctionWithPos("OnDebugCall", vect2f(2.0f, 3.5f)));
    EXPECT_EQ(LuaTable::GetFloat(m_manager.GetGlobals(), "Debug"), 5.5f);

    // A result that is no number is converted as Lua converts it: a numeric
    // text gives its number, anything else 0; the call still succeeded.
    const struct
    {
        const char* function;
        int asInt;
        float asFloat;
    } conversions[] = {
        {"Wordy", 0, 0.0f},
        {"Numeric", 2, 2.5f}, // ties to even
        {"Nothing", 0, 0.0f},
    };
    for (const auto& c : conversions)
    {
        SCOPED_TRACE(c.function);
        int asInt = -1;
        float asFloat = -1.0f;
        EXPECT_TRUE(m_manager.CallLevelFunctionInt(c.function, asInt));
        EXPECT_TRUE(m_manager.CallLevelFunctionFloat(c.function, asFloat));
        EXPECT_EQ(asInt, c.asInt);
        EXPECT_EQ(asFloat, c.asFloat);
    }

    // Failures leave the out value alone: no function there, or an integer
    // that is no number.
    int untouched = -1;
    EXPECT_FALSE(m_manager.CallLevelFunctionInt("MapSkinFilename", untouched));
    EXPECT_FALSE(m_manager.CallLevelFunctionInt("Missing", untouched));
    EXPECT_FALSE(m_manager.CallLevelFunctionInt("NotANumber", untouched));
    EXPECT_EQ(untouched, -1);
    EXPECT_EQ(m_log.Text(), "");
    EXPECT_FALSE(m_manager.CallLevelFunction("Broken"));
    EXPECT_TRUE(m_log.Contains("Lua error in Level.Broken: [string")) << m_log.Text();
    EXPECT_EQ(lua_gettop(m_manager.GetState()), 0);
    // A reward or progress function that raises logs Lua's message as a line
    // of its own and answers false; the mission end then uses its own
    // fallback.
    float progressUntouched = -1.0f;
    EXPECT_FALSE(m_manager.CallLevelFunctionFloat("Broken", progressUntouched));
    EXPECT_FALSE(m_manager.CallLevelFunctionInt("Broken", untouched));
    EXPECT_EQ(progressUntouched, -1.0f);
    EXPECT_EQ(untouched, -1);
    EXPECT_EQ(m_log.Count("Lua error in Level.Broken"), 1) << m_log.Text();
    EXPECT_EQ(m_log.Count("\n[string"), 2) << m_log.Text();
    EXPECT_EQ(lua_gettop(m_manager.GetState()), 0);

    // When Level is no table every field reads as nil.
    Run("Level = 5");
    EXPECT_FALSE(m_manager.GetLevelTable("MapGenScript").is_valid());
    EXPECT_FALSE(m_manager.CallLevelFunction("MapGenScript"));
}

TEST_F(LevelScriptManagerTest, TerminateScriptIsFinal)
{
    EXPECT_FALSE(m_manager.GetIsTerminated());
    Run("ScriptMgr:TerminateScript()");
    EXPECT_TRUE(m_manager.GetIsTerminated());
    Steps(1);
    EXPECT_TRUE(m_manager.GetIsTerminated());
}

TEST_F(LevelScriptManagerTest, ScriptFilesComeThroughTheDataReaderAndRunAsText)
{
    CTempDir dir;
    CAliasScope alias("LEVELTEST", dir.Path());
    dir.Write("level.lua",
              "Level = {}\nScriptMgr:SubscribeToEvent('NT_GAME_OVER', { OnEvent = function() end })\n");
    dir.Write("broken.lua", "Level = {}\n\nerror('no map')\n");
    dir.Write("level.txt", "Level = {}\n");

    EXPECT_TRUE(m_manager.LoadScriptFile("LEVELTEST:level.lua"));
    EXPECT_EQ(m_host.SubscriberCount(), 1u);
    EXPECT_FALSE(m_manager.LoadScriptFile("LEVELTEST:broken.lua"));
    // Run as text: the chunk is named by its own first line.
    EXPECT_TRUE(m_log.Contains("LuaObject::LoadBuffer failed: [string \"Level = {}...\"]:3: no map\n"
                               "LevelScriptManager: the script \"LEVELTEST:broken.lua\" failed to run\n"))
        << m_log.Text();
    EXPECT_FALSE(m_manager.LoadScriptFile("LEVELTEST:level.txt"));
    EXPECT_TRUE(m_log.Contains("\"LEVELTEST:level.txt\" is no .lua script"));
    EXPECT_FALSE(m_manager.LoadScriptFile("LEVELTEST:missing.lua"));
    EXPECT_TRUE(m_log.Contains("cannot read the script \"LEVELTEST:missing.lua\""));
    FileHashChecker::GetInstance().ClearCache();
}

// The world ends a level whose script fails while it runs: the manager must
// tell a failure of any kind of call after the file loaded, and only that.
TEST_F(LevelScriptManagerTest, FailuresAfterAScriptFileLoadedAreReported)
{
    CTempDir dir;
    CAliasScope alias("LEVELTEST", dir.Path());
    struct Case
    {
        const char* name;
        const char* text;
        bool fails;
    };
    const Case cases[] = {
        {"quiet.lua", "Level = {}\nScriptMgr:DoDelayedCall(20, function() return false end)\n", false},
        {"delayed.lua", "Level = {}\nScriptMgr:DoDelayedCall(20, function() error('late') end)\n", true},
        {"update.lua", "Level = {}\nScriptMgr:SetUpdateCallback(function(dt) local x = nil; x.y = 1 end)\n",
         true},
        // An error the script catches itself is no failure.
        {"caught.lua", "Level = {}\nScriptMgr:DoDelayedCall(20, function() pcall(error, 'x') end)\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.Write(c.name, c.text);
        LevelScriptManager manager(&m_host);
        ASSERT_TRUE(manager.LoadScriptFile(std::string("LEVELTEST:") + c.name)) << m_log.Text();
        EXPECT_FALSE(manager.HasFailedSinceLoad());
        for (int i = 0; i < 4; ++i)
            manager.Update(kStep);
        EXPECT_EQ(c.fails, manager.HasFailedSinceLoad());
    }
    FileHashChecker::GetInstance().ClearCache();
}

TEST_F(LevelScriptManagerTest, TextLoadedWithoutAFileIsNeverReportedAsFailed)
{
    Run("ScriptMgr:DoDelayedCall(16, function() error('late') end)");
    Steps(2);
    EXPECT_TRUE(m_log.Contains("late"));
    EXPECT_FALSE(m_manager.HasFailedSinceLoad());
}

TEST(LevelScriptManagerLifetimeTest, SubscriptionsLeaveTheBusWithTheManager)
{
    CFakeHost host;
    {
        LevelScriptManager manager(&host);
        ASSERT_TRUE(
            manager.LoadBuffer("ScriptMgr:SubscribeToEvent('NT_GAME_OVER', { OnEvent = function() end })"));
        EXPECT_EQ(host.SubscriberCount(), 1u);
    }
    EXPECT_EQ(host.SubscriberCount(), 0u);

    // Without a host the manager still runs its scripts.
    LevelScriptManager alone(nullptr);
    EXPECT_TRUE(alone.LoadBuffer("ScriptMgr:DoImmideateLoopedCall(16, function() Ran = true end)"));
    alone.Update(kStep);
    EXPECT_TRUE(LuaTable::GetBool(alone.GetGlobals(), "Ran"));
}

// Floor rounds both parts down in place and hands back the rounded copy.
TEST_F(LevelScriptManagerTest, VectorsRoundDownInPlace)
{
    Run("local v = vect2f(-1.5, 2.7)\n"
        "local w = v:Floor()\n"
        "FloorX, FloorY, CopyX, CopyY = v.x, v.y, w.x, w.y");
    EXPECT_EQ(LuaTable::GetFloat(m_manager.GetGlobals(), "FloorX"), -2.0f);
    EXPECT_EQ(LuaTable::GetFloat(m_manager.GetGlobals(), "FloorY"), 2.0f);
    EXPECT_EQ(LuaTable::GetFloat(m_manager.GetGlobals(), "CopyX"), -2.0f);
    EXPECT_EQ(LuaTable::GetFloat(m_manager.GetGlobals(), "CopyY"), 2.0f);
    EXPECT_EQ(m_log.Text(), "");
}

// A coroutine's thread is freed once the coroutine is collected; what the
// script registered from inside it must not be called through that thread.
// (A kept input; valgrind sees the reads of the freed thread even where the
// memory was not yet reused.)
TEST_F(LevelScriptManagerTest, WhatACoroutineRegisteredOutlivesTheCoroutine)
{
    CAliasScope data("TESTDATA", KRELVANE_TEST_DATA);
    ASSERT_TRUE(m_manager.LoadScriptFile("TESTDATA:levelscripts/coroutine_callbacks.lua")) << m_log.Text();
    Steps(3);
    m_host.Post(2, "won", vect2f(), "");
    EXPECT_EQ(Global("Ticks"), 3);
    EXPECT_EQ(Global("Fired"), 3);
    EXPECT_EQ(Global("Heard"), 1);
    // Unsubscribing from inside another coroutine finds the kept table.
    Run("coroutine.wrap(function() ScriptMgr:UnsubscribeEvent(Listener) end)()");
    Steps(1);
    m_host.Post(2, "won", vect2f(), "");
    EXPECT_EQ(Global("Heard"), 1);
    FileHashChecker::GetInstance().ClearCache();
}
