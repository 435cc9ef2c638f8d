/*
 * Runs small Lua chunks to check that pairs and math.random behave the same in every state started
 * from the same level seed, so that a playback can follow its recording. RunChunk loads a chunk
 * into a fresh state and hands back one global as text, which the tests compare between runs or
 * with an expected text. The random tests also reseed the process-wide CRandomGenerator, because a
 * new state takes its own seed from there. One test works on its own manager instead, to lower the
 * budget between two chunks.
 */
#include "engine/LuaTable.h"
#include "engine/RandomGenerator.h"
#include "engine/ScriptBudget.h"
#include "script/LevelScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <luabind/object.hpp>

#include <string>
#include <vector>

namespace
{
// Two states, as a recording and its playback have: Lua seeds each one's
// string hashing differently, so "next" visits string keys in an order that
// differs between them.
std::string RunChunk(const char* chunk, const char* result = "out")
{
    // A new manager means a new Lua state, so no global or generator position carries over from an
    // earlier chunk. A chunk that fails to load or run fails the test and shows the log.
    LevelScriptManager manager(nullptr);
    CLogCapture log;
    EXPECT_TRUE(manager.LoadBuffer(chunk)) << log.Text();
    return LuaTable::GetString(manager.GetGlobals(), result);
}

// The 200 string keys are distinct and come in scrambled order, since 7919 and 1000 share no
// factor: i = 1 gives key919, i = 2 gives key838. The numbers and booleans are also added out of
// order, so the expected order cannot come from insertion.
const char* const kManyKeys = R"(
local t = {}
for i = 1, 200 do t["key" .. i * 7919 % 1000] = i end
t[3] = "c"; t[1] = "a"; t[2.5] = "b"; t[-4] = "d"; t[true] = "t"; t[false] = "f"
out = ""
for k in pairs(t) do out = out .. tostring(k) .. " " end)";
} // namespace

TEST(ReplayableLibraries, PairsVisitsKeysInTheSameOrderInEveryState)
{
    const std::string first = RunChunk(kManyKeys);
    EXPECT_EQ(RunChunk(kManyKeys), first);
    // Numbers ascending, then strings by their bytes, then false and true.
    EXPECT_EQ(first.substr(0, 14), "-4 1 2.5 3 key");
    EXPECT_EQ(first.substr(first.size() - 11), "false true ");
}

TEST(ReplayableLibraries, PairsFollowsTheRulesOfALoop)
{
    struct Case
    {
        const char* what;
        const char* chunk;
        const char* expected;
    };
    // Values and removals are looked up as the loop reaches a key, not when it starts. Removing b
    // while at a gives "ac", and setting b to 5 while at a gives 1 and then 5, "15".
    const Case cases[] = {
        {"a sequence in its order", "out = '' for k, v in pairs({'x', 'y', 'z'}) do out = out .. k .. v end",
         "1x2y3z"},
        {"keys removed during the loop are skipped",
         "local t = {a = 1, b = 2, c = 3} out = '' for k in pairs(t) do out = out .. k t.b = nil end", "ac"},
        {"values changed during the loop are seen",
         "local t = {a = 1, b = 2} out = '' for k, v in pairs(t) do out = out .. v t.b = 5 end", "15"},
        {"an empty table", "out = 'none' for k in pairs({}) do out = k end", "none"},
        {"__pairs is honoured",
         "local t = setmetatable({}, {__pairs = function(t) return function(_, k) if not k then return 'm', "
         "1 "
         "end end, t, nil end}) out = '' for k in pairs(t) do out = out .. k end",
         "m"},
        {"anything else is an error",
         "out = select(2, pcall(pairs, 5)):match('table expected') and 'error' or ''", "error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunChunk(c.chunk), c.expected);
    }
}

TEST(ReplayableLibraries, PairsOverAHugeTableIsChargedToTheBudget)
{
    LevelScriptManager manager(nullptr);
    ASSERT_TRUE(manager.LoadBuffer("big = {} for i = 1, 20000 do big['k' .. i] = i end"));
    // Lowered only after the table is filled, so that the filling does not spend it. The break
    // below leaves after the first key, which means the cost lies in ordering the keys and not in
    // visiting them.
    ASSERT_TRUE(CScriptBudget::SetInstructions(manager.GetState(), 100000));
    CLogCapture log;
    // Each loop sorts 20,000 keys: a few such loops spend the budget.
    EXPECT_FALSE(manager.LoadBuffer("while true do for k in pairs(big) do break end end"));
    EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text();
}

TEST(ReplayableLibraries, MathRandomDrawsFromTheLevelSeed)
{
    const char* const draws = R"(
out = ""
for i = 1, 5 do out = out .. math.random(1, 1000) .. " " end
out = out .. math.random(6) .. " " .. string.format("%.6f", math.random()))";
    CRandomGenerator& simulation = CRandomGenerator::GetInstance();
    // The generator is shared by the whole process, so the seed found here is put back at the end
    // for whatever test runs next.
    const uint32_t saved = simulation.GetSeed();
    simulation.Seed(77);
    const std::string first = RunChunk(draws);
    // The simulation's own draws in between change nothing: the script's
    // generator is its state's, seeded from the level's seed.
    simulation.NextUInt32();
    EXPECT_EQ(RunChunk(draws), first);
    simulation.Seed(78);
    EXPECT_NE(RunChunk(draws), first);
    simulation.Seed(saved);

    // Seeding again with the same number restarts the sequence, so the first draw after either
    // call is the same.
    EXPECT_EQ(RunChunk("math.randomseed(5) a = math.random(1e6) math.randomseed(5) "
                       "out = tostring(a == math.random(1e6))"),
              "true");
    // 0/0 is not a number, yet as a seed it must still leave a working generator. A draw that was
    // itself not a number would fail the comparison and give "false".
    EXPECT_EQ(RunChunk("math.randomseed(0/0) out = tostring(math.random(3) <= 3)"), "true");
}

TEST(ReplayableLibraries, MathRandomKeepsLuasRulesForItsArguments)
{
    struct Case
    {
        const char* call;
        const char* expected; // "ok" when every draw lies in the interval
    };
    // With one argument n the interval runs from 1 to n, so 0 makes it empty. 0/0 compares false
    // with every number and must still be caught as empty. From -1/0 to 1/0 the bounds are in
    // order, but no draw can cover that width.
    const Case cases[] = {
        {"math.random(1, 1)", "ok"},
        {"math.random(-3, 3)", "ok"},
        {"math.random(2)", "ok"},
        {"math.random(0)", "interval is empty"},
        {"math.random(5, 4)", "interval is empty"},
        {"math.random(0/0)", "interval is empty"},
        {"math.random(1/0, -1/0)", "interval is empty"},
        {"math.random(-1/0, 1/0)", "interval is too large"},
        {"math.random(1, 2, 3)", "wrong number of arguments"},
        {"math.random('x')", "number expected"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // A successful draw must be whole and lie from -3 to 3, the widest interval accepted
        // above; narrower calls are held to the same bounds. A draw outside them comes back as its
        // digits, and a failed call as its error message.
        const std::string chunk = std::string("local low, high = -3, 3\n"
                                              "local ok, r = pcall(function() return ") +
                                  c.call +
                                  " end)\n"
                                  "if ok then out = (r == math.floor(r) and r >= -3 and r <= 3) and 'ok' or "
                                  "tostring(r) else out = r end";
        const std::string out = RunChunk(chunk.c_str());
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}
