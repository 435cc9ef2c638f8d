#include "engine/LuaTable.h"
#include "script/LevelScriptManager.h"
#include "script/LuaObject.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/ScriptBytecode.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <luabind/object.hpp>

extern "C"
{
#include <lualib.h>
}

namespace
{
// The host opens no library; these tests raise errors with the base one.
void OpenBase(LuaObject& lua)
{
    luaL_requiref(lua.GetState(), "_G", luaopen_base, 1);
    lua_pop(lua.GetState(), 1);
}
} // namespace

TEST(LuaObjectTest, RunsFilesAndTextIntoOneState)
{
    CTempDir dir;
    CAliasScope alias("LUATEST", dir.Path());
    dir.Write("first.lua", "A = 1\nreturn 'ignored', 'values'\n");
    const std::string path = "LUATEST:first.lua";
    LuaObject lua;
    EXPECT_TRUE(lua.LoadFile(path));
    EXPECT_TRUE(lua.LoadBuffer("B = A + 1"));
    EXPECT_EQ(LuaTable::GetInt(lua.GetGlobals(), "B"), 2);
    // Returned values are dropped, not left to pile up on the stack.
    EXPECT_EQ(lua_gettop(lua.GetState()), 0);

    // The constructor with a path runs the file at once.
    LuaObject fromFile(path);
    EXPECT_EQ(LuaTable::GetInt(fromFile.GetGlobals(), "A"), 1);
}

TEST(LuaObjectTest, FailuresLogTheScriptsMessageAndLineAndKeepTheState)
{
    CTempDir dir;
    CAliasScope alias("LUATEST", dir.Path());
    dir.Write("broken.lua", "Before = true\n\nerror('wall table missing')\nAfter = true\n");
    const std::string broken = "LUATEST:broken.lua";
    const struct
    {
        const char* what;
        std::function<bool(LuaObject&)> run;
        std::vector<std::string> logged;
    } cases[] = {
        {"missing file",
         [&](LuaObject& l) { return l.LoadFile("LUATEST:nowhere.lua"); },
         {"LuaObject::LoadFile failed: cannot open LUATEST:nowhere.lua"}},
        {"run-time error in a file",
         [&](LuaObject& l) { return l.LoadFile(broken); },
         {"LuaObject::LoadFile failed: LUATEST:broken.lua:3: wall table missing"}},
        {"syntax error in text",
         [](LuaObject& l) { return l.LoadBuffer("Before = true\nx = = 1"); },
         {"LuaObject::LoadBuffer failed: ", "[string \"Before = true...\"]:2:"}},
        {"error value that is no text",
         [](LuaObject& l) { return l.LoadBuffer("Before = true error({})"); },
         {"LuaObject::LoadBuffer failed: (error object is not a string)"}},
    };
    for (const auto& c : cases)
    {
        CLogCapture log;
        LuaObject lua;
        OpenBase(lua);
        ASSERT_TRUE(lua.LoadBuffer("Earlier = 5"));
        EXPECT_FALSE(c.run(lua)) << c.what;
        for (const std::string& part : c.logged)
            EXPECT_TRUE(log.Contains(part)) << c.what << ": " << log.Text();
        EXPECT_EQ(log.Count("LuaObject::"), 1) << c.what;
        EXPECT_EQ(lua_gettop(lua.GetState()), 0) << c.what;
        // What ran before the failure stays; the state goes on.
        EXPECT_EQ(LuaTable::GetInt(lua.GetGlobals(), "Earlier"), 5) << c.what;
        EXPECT_FALSE(LuaTable::GetBool(lua.GetGlobals(), "After")) << c.what;
        EXPECT_TRUE(lua.LoadBuffer("Later = 1")) << c.what;
    }
    // A run-time error keeps what the chunk defined before it.
    LuaObject lua;
    OpenBase(lua);
    lua.LoadFile(broken);
    EXPECT_TRUE(LuaTable::GetBool(lua.GetGlobals(), "Before"));
}

TEST(LuaObjectTest, RefusesPrecompiledChunks)
{
    CTempDir dir;
    CAliasScope alias("LUATEST", dir.Path());
    const std::string bytecode = CompileToBytecode("Ran = true");
    ASSERT_EQ(bytecode[0], '\x1b');
    dir.Write("compiled.lua", bytecode);
    const std::string path = "LUATEST:compiled.lua";

    CLogCapture log;
    LuaObject lua;
    EXPECT_FALSE(lua.LoadFile(path));
    EXPECT_FALSE(lua.LoadBuffer(bytecode.c_str()));
    EXPECT_FALSE(LuaTable::GetBool(lua.GetGlobals(), "Ran"));
    EXPECT_EQ(log.Count("attempt to load a binary chunk"), 2) << log.Text();
}

TEST(LuaObjectTest, ResetStateStartsEmpty)
{
    LuaObject lua;
    ASSERT_TRUE(lua.LoadBuffer("Old = 1"));
    lua.ResetState();
    ASSERT_NE(lua.GetState(), nullptr);
    EXPECT_TRUE(LuaTable::IsTable(lua.GetGlobals()));
    int old = 0;
    EXPECT_FALSE(LuaTable::TryGetInt(lua.GetGlobals(), "Old", old));
    // No library is opened by the host itself.
    EXPECT_FALSE(LuaTable::IsTable(LuaTable::GetTable(lua.GetGlobals(), "string")));
}

TEST(LuaObjectTest, ObjectsHandedToScriptsSitWhereAnyTypeMay)
{
    // luabind builds them in place in userdata and its code may assume the
    // strictest alignment there.
    LevelScriptManager manager(nullptr);
    lua_State* L = manager.GetState();
    ASSERT_TRUE(manager.LoadBuffer("P = vect2f(1, 2)"));
    for (const char* name : {"ScriptMgr", "P"})
    {
        lua_getglobal(L, name);
        ASSERT_EQ(lua_type(L, -1), LUA_TUSERDATA) << name;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lua_touserdata(L, -1)) % alignof(std::max_align_t), 0u) << name;
        lua_pop(L, 1);
    }
    // A state of this allocator still grows and frees ordinary values.
    EXPECT_TRUE(manager.LoadBuffer("local t = {} for i = 1, 10000 do t[i] = tostring(i) end T = #t"));
    EXPECT_EQ(LuaTable::GetInt(manager.GetGlobals(), "T"), 10000);
}
