/*
 * Checks what a level script's Lua state offers and what it withholds: the language libraries
 * work, while file access, commands, compiled chunks and finalizers on tables are refused. The
 * fixture opens the libraries, adds Log and Include, and points the alias T at a temporary
 * directory where tests write the files to include. A test loads a chunk and then reads its
 * globals or the captured log. Some tests load several chunks into one state, so globals set by
 * one are still there for the next.
 */
#include "engine/FileHashChecker.h"
#include "engine/LuaTable.h"
#include "script/LuaObject.h"
#include "script/ScriptLibraries.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/ScriptBytecode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <luabind/object.hpp>

namespace
{
// A state set up as a level script's is: its libraries, Log and Include.
class ScriptLibrariesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenLevelScriptLibraries(m_lua.GetState());
        RegisterLogAndInclude(m_lua.GetState());
    }
    // The checker outlives a test, but the files do not: two tests write a different walls.lua
    // under the same alias, so nothing remembered about the first may reach the second.
    void TearDown() override { FileHashChecker::GetInstance().ClearCache(); }

    luabind::object Globals() { return m_lua.GetGlobals(); }

    // Declared before the alias, which takes its path, and therefore also destroyed after it.
    CTempDir m_dir;
    CAliasScope m_alias{"T", m_dir.Path()};
    LuaObject m_lua;
};
} // namespace

TEST_F(ScriptLibrariesTest, LevelScriptsGetTheLanguageLibraries)
{
    ASSERT_TRUE(m_lua.LoadBuffer(R"(
local co = coroutine.wrap(function() coroutine.yield(1) end)
local t = {}
table.insert(t, string.format("%d", math.floor(2.5)))
Result = t[1] .. co() .. tostring(unpack({7}))
)"));
    // The 2 is math.floor(2.5) formatted as text, the 1 is what the coroutine yields, and the 7
    // comes from unpack.
    EXPECT_EQ(LuaTable::GetString(Globals(), "Result"), "217");
}

TEST_F(ScriptLibrariesTest, FilesCommandsAndInternalsAreOutOfReach)
{
    // These names are nil in the state, so calling or indexing one raises Lua's own error, which
    // names the global. The script stops there, before any path or command is used.
    const struct
    {
        const char* script;
        const char* message;
    } cases[] = {
        {"dofile('/etc/passwd')", "global 'dofile'"},
        {"loadfile('/etc/passwd')", "global 'loadfile'"},
        {"io.open('/tmp/x', 'w')", "global 'io'"},
        {"os.execute('true')", "global 'os'"},
        {"require('socket')", "global 'require'"},
        {"package.loadlib('libc.so.6', 'system')", "global 'package'"},
        {"debug.getregistry()", "global 'debug'"},
        {"module('m')", "global 'module'"},
    };
    for (const auto& c : cases)
    {
        // A capture for each case, so that a message logged by an earlier script cannot satisfy
        // this one.
        CLogCapture log;
        EXPECT_FALSE(m_lua.LoadBuffer(c.script)) << c.script;
        EXPECT_TRUE(log.Contains(c.message)) << c.script << ": " << log.Text();
        // The level goes on.
        EXPECT_TRUE(m_lua.LoadBuffer("Alive = true")) << c.script;
    }
}

TEST_F(ScriptLibrariesTest, LoadTakesSourceTextOnly)
{
    const std::string bytecode = CompileToBytecode("Ran = true");
    lua_State* L = m_lua.GetState();
    // Pushed with its length because compiled code contains zero bytes, at which a plain C string
    // would end.
    lua_pushlstring(L, bytecode.data(), bytecode.size());
    lua_setglobal(L, "Compiled");

    // Four ways to hand over compiled code: as a string to load, through loadstring, with mode "b"
    // asking for it outright, and piece by piece from a function. In the last, table.remove
    // returns the only piece and then nil, which ends the reading.
    ASSERT_TRUE(m_lua.LoadBuffer(R"lua(
local f, e1 = load(Compiled)
local g, e2 = loadstring(Compiled)
local h, e3 = load(Compiled, "chunk", "b")
local pieces = { Compiled }
local i, e4 = load(function() return table.remove(pieces) end)
Refused = f == nil and g == nil and h == nil and i == nil
Messages = e1 .. "|" .. e2 .. "|" .. e3 .. "|" .. e4
-- Source text still loads, with its source name and environment.
Sum = load("return 1 + 1")()
FromEnv = load("return x", "env", "t", { x = 5 })()
local ok, message = pcall(load("error('oops')", "=named"))
Named = message
)lua"));
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "Refused"));
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "Ran"));
    const std::string messages = LuaTable::GetString(Globals(), "Messages");
    // One "binary chunk" is expected from each of the four refusals. Had any of them returned no
    // message, joining them would have failed the chunk already.
    size_t count = 0;
    for (size_t at = messages.find("binary chunk"); at != std::string::npos;
         at = messages.find("binary chunk", at + 1))
        ++count;
    EXPECT_EQ(count, 4u) << messages;
    EXPECT_EQ(LuaTable::GetInt(Globals(), "Sum"), 2);
    EXPECT_EQ(LuaTable::GetInt(Globals(), "FromEnv"), 5);
    // The "=" before a chunk name makes Lua show the rest as it stands, without the [string "..."]
    // around it.
    EXPECT_EQ(LuaTable::GetString(Globals(), "Named"), "named:1: oops");
}

TEST_F(ScriptLibrariesTest, IncludeRunsDataFilesInTheCallersState)
{
    // Walls counts its own runs, so 1 shows that the file ran once and in the caller's globals.
    // The other files fail in different ways: broken.lua does not parse, raises.lua fails while
    // running, on its second line because the first is blank, and compiled.lua is not source text.
    m_dir.Write("walls.lua", "Walls = (Walls or 0) + 1\n");
    m_dir.Write("broken.lua", "Partial = true\nlocal x = = 2\n");
    m_dir.Write("raises.lua", "\nerror('no materials')\n");
    m_dir.Write("compiled.lua", CompileToBytecode("Compiled = true"));

    CLogCapture log;
    // A file that fails is logged by Include and not raised to the caller, so the chunk loads
    // successfully and reaches its last line.
    ASSERT_TRUE(m_lua.LoadBuffer(R"(
Include("T:walls.lua")
Include("T:broken.lua")
Include("T:raises.lua")
Include("T:compiled.lua")
Include("T:missing.lua")
AfterFailures = true
)")) << log.Text();
    EXPECT_EQ(LuaTable::GetInt(Globals(), "Walls"), 1);
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "AfterFailures"));
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "Partial")); // never compiled
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "Compiled"));
    // The chunk is named by its text, as a string chunk is: its first line.
    EXPECT_TRUE(log.Contains("LUA Include() failed: [string \"Partial = true...\"]:2:")) << log.Text();
    EXPECT_TRUE(log.Contains("LUA Include() failed: [string \"...\"]:2: no materials")) << log.Text();
    EXPECT_TRUE(log.Contains("LUA Include() failed: ") && log.Contains("binary chunk")) << log.Text();
    // An unreadable file runs as the empty chunk: only the reader says so.
    EXPECT_FALSE(log.Contains("LUA Include() failed: [string \"\"]"));

    // A number names the file by its digits.
    EXPECT_TRUE(m_lua.LoadBuffer("Include(5)"));
    EXPECT_TRUE(log.Contains("OpenFile failed: 5\n")) << log.Text();
}

TEST_F(ScriptLibrariesTest, IncludeChecksItsArguments)
{
    m_dir.Write("walls.lua", "Walls = true\n");
    // Wrong arguments stop the calling chunk, unlike a file that fails. The first call names a
    // good file, so Walls staying unset shows that the extra argument is refused before the file
    // runs.
    for (const char* call : {"Include('T:walls.lua', 2)", "Include()", "Include({})", "Include(nil)"})
    {
        CLogCapture log;
        EXPECT_FALSE(m_lua.LoadBuffer(call)) << call;
        // The message says LoadFile, although scripts know the function as Include.
        EXPECT_TRUE(log.Contains("incorrect argument to function `LoadFile'")) << call << ": " << log.Text();
        EXPECT_FALSE(LuaTable::GetBool(Globals(), "Walls")) << call;
    }
}

TEST_F(ScriptLibrariesTest, LogWritesOneLine)
{
    // The concatenation has already turned 3 into text when Log gets it. The line break at the end
    // is added by Log.
    CLogCapture log;
    EXPECT_TRUE(m_lua.LoadBuffer("Log('hive ' .. 3 .. ' spawned')"));
    EXPECT_EQ(log.Text(), "hive 3 spawned\n");
}

// Log takes one text: anything else stops the calling chunk, as a call that
// matches no binding does, and writes nothing of its own.
TEST_F(ScriptLibrariesTest, LogOfAnythingButOneTextIsAnError)
{
    // A number is refused here, whereas Include takes one by its digits.
    for (const char* call : {"Log(3)", "Log('a', 'b')", "Log()", "Log(nil)", "Log({})"})
    {
        CLogCapture log;
        EXPECT_FALSE(m_lua.LoadBuffer((std::string(call) + " After = true").c_str())) << call;
        EXPECT_FALSE(LuaTable::GetBool(Globals(), "After")) << call;
        EXPECT_TRUE(log.Contains("LuaObject::LoadBuffer failed: ")) << call << ": " << log.Text();
        // The single line is the report of the failed chunk, so Log itself wrote nothing.
        EXPECT_EQ(log.Count("\n"), 1) << call << ": " << log.Text();
    }
}

// Arguments after the handler go to the function, and its results follow true. On an error the
// handler's result follows false, even when the function is nil. A handler that fails itself still
// ends the call with false and a string. A missing handler is an error of xpcall's own, which is
// why that case needs a pcall around it.
TEST_F(ScriptLibrariesTest, XpcallGivesItsUsualResults)
{
    // In the first coroutine case co() yields 5, then co(6) makes the yield return 6, and adding 1
    // gives "5true7". In the second the error comes only after the coroutine is resumed, and must
    // still reach the handler.
    const struct
    {
        const char* script; // sets Result
        const char* expected;
    } cases[] = {
        {"local ok, a, b = xpcall(function(x, y) return x + y, 'z' end, error, 1, 2) "
         "Result = tostring(ok) .. a .. b",
         "true3z"},
        {"local ok, m = xpcall(function() error('boom', 0) end, function(m) return 'handled ' .. m end) "
         "Result = tostring(ok) .. ' ' .. m",
         "false handled boom"},
        {"local ok, m = xpcall(nil, function(m) return 'no function' end) Result = tostring(ok) .. m",
         "falseno function"},
        {"local ok, m = xpcall(error, function() error('again', 0) end) Result = tostring(ok) .. type(m)",
         "falsestring"},
        {"local ok, m = pcall(xpcall, print) Result = tostring(ok) .. tostring(m:find('bad argument #2') ~= "
         "nil)",
         "falsetrue"},
        // A call that yields from a coroutine, then returns or fails.
        {"local co = coroutine.wrap(function() return xpcall(function() return coroutine.yield(5) + 1 end, "
         "error) end) "
         "local first = co() local ok, second = co(6) Result = first .. tostring(ok) .. second",
         "5true7"},
        {"local co = coroutine.wrap(function() return xpcall(function() coroutine.yield() error('late', 0) "
         "end, "
         "function(m) return 'handled ' .. m end) end) co() local ok, m = co() Result = tostring(ok) .. ' ' "
         ".. m",
         "false handled late"},
    };
    for (const auto& c : cases)
    {
        CLogCapture log;
        // The cases share one state, so a script that failed would leave the previous Result
        // behind; stopping here keeps it from being compared.
        ASSERT_TRUE(m_lua.LoadBuffer(c.script)) << c.script << ": " << log.Text();
        EXPECT_EQ(LuaTable::GetString(Globals(), "Result"), c.expected) << c.script;
    }
}

TEST_F(ScriptLibrariesTest, TablesCannotHaveFinalizers)
{
    CLogCapture log;
    // The field alone is enough to be refused: this function does nothing, and no table with it is
    // ever collected.
    EXPECT_FALSE(m_lua.LoadBuffer("setmetatable({}, { __gc = function() end })"));
    EXPECT_TRUE(log.Contains("cannot give tables a finalizer")) << log.Text();
    // Every other metatable works as before.
    ASSERT_TRUE(m_lua.LoadBuffer(R"(
local base = { greeting = 'hello' }
local t = setmetatable({}, { __index = base, __metatable = 'locked' })
Result = t.greeting .. ' ' .. getmetatable(t) .. ' ' .. tostring(getmetatable('').__index == string)
)"));
    // "locked" is the __metatable field, which getmetatable returns in place of the real
    // metatable. Strings keep theirs within reach, with the string library as its __index.
    EXPECT_EQ(LuaTable::GetString(Globals(), "Result"), "hello locked true");
}
