/*
 * Compiles Lua source in a throwaway state and returns its bytecode.
 */
#include "support/ScriptBytecode.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
int AppendChunk(lua_State*, const void* data, size_t size, void* out)
{
    // lua_dump may deliver the chunk in several pieces; returning 0 lets it continue.
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}
} // namespace

std::string CompileToBytecode(const std::string& source)
{
    std::string bytecode;
    lua_State* L = luaL_newstate();
    // Source that does not compile yields an empty string.
    if (luaL_loadstring(L, source.c_str()) == LUA_OK)
        lua_dump(L, AppendChunk, &bytecode);
    lua_close(L);
    return bytecode;
}
