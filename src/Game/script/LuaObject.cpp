#include "script/LuaObject.h"

#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "engine/ScriptBudget.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <luabind/object.hpp>
#include <luabind/open.hpp>

namespace
{
// Source text only: a chunk that starts with the bytecode signature is refused
// by the loader itself with its own message.
const char* const kTextOnly = "t";

// The message on the top of the stack, popped; Lua errors may be any value.
std::string PopErrorMessage(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::string text = message ? message : "(error object is not a string)";
    lua_pop(L, 1);
    return text;
}

} // namespace

struct LuaStateHeap
{
    size_t shift = 0;
    CScriptMemory memory;
    // The block of the longest string a running script may make: its bytes,
    // its closing zero and Lua's header.
    size_t longestString = static_cast<size_t>(-1);
};

namespace
{
// luabind builds every C++ object it hands a script (ScriptMgr, each vect2f)
// inside a userdata block, typed as needing the alignment of any type (16
// bytes here), while Lua's own allocator leaves a userdata's bytes 8 bytes off
// it, after the block's header. The state's allocator shifts every block it
// returns by the few bytes that put userdata where luabind's code may assume
// it is: a compiler may use aligned vector moves there.
//
// It also counts the state's bytes, and refuses to grow beyond the cap the
// script budget sets while a script runs, or to make a string longer than a
// script may (Lua then collects and retries once before it raises "not
// enough memory"; the collection is charged to the script). Shrinking never
// fails, as Lua needs.
void* CountedAlloc(void* data, void* block, size_t oldSize, size_t size)
{
    LuaStateHeap& heap = *static_cast<LuaStateHeap*>(data);
    // Without a block, oldSize names the kind of object Lua wants.
    const size_t old = block ? oldSize : 0;
    char* start = block ? static_cast<char*>(block) - heap.shift : nullptr;
    CScriptMemory* shared = heap.memory.shared;
    if (size == 0)
    {
        std::free(start);
        heap.memory.used -= old;
        if (shared)
            shared->used -= old;
        return nullptr;
    }
    if (size > old)
    {
        // The cap the state shares with others, and the longest string,
        // hold while the state's own cap does (while it runs a script).
        const bool capped = heap.memory.cap != CScriptMemory().cap;
        const size_t room = heap.memory.cap - std::min(heap.memory.used, heap.memory.cap);
        const bool refused =
            size - old > room ||
            (shared && capped && size - old > shared->cap - std::min(shared->used, shared->cap)) ||
            (capped && !block && oldSize == LUA_TSTRING && size > heap.longestString);
        if (refused)
        {
            CScriptBudget::ChargeRefusal(heap.memory);
            return nullptr;
        }
    }
    char* moved = static_cast<char*>(std::realloc(start, size + heap.shift));
    if (!moved)
        return nullptr;
    heap.memory.used = heap.memory.used - old + size;
    if (shared)
        shared->used = shared->used - old + size;
    // A block made or moved is written whole.
    if (size > old)
        CScriptBudget::ChargeAllocation(heap.memory, size);
    return moved + heap.shift;
}

// The shift that aligns userdata, measured once on a state of Lua's layout.
size_t UserdataShift()
{
    static const size_t kShift = []
    {
        LuaStateHeap unshifted;
        lua_State* probe = lua_newstate(CountedAlloc, &unshifted);
        if (!probe)
            return size_t{0};
        const size_t offset =
            reinterpret_cast<uintptr_t>(lua_newuserdata(probe, 1)) % alignof(std::max_align_t);
        lua_close(probe);
        return offset ? alignof(std::max_align_t) - offset : size_t{0};
    }();
    return kShift;
}

// How many bytes beyond its text Lua's block of a string holds, measured once
// on a state of Lua's layout.
size_t StringHeaderBytes()
{
    static const size_t kHeader = []
    {
        constexpr size_t kProbeLength = 1000;
        struct Probe
        {
            size_t block = 0;
        } probe;
        auto record = [](void* data, void* block, size_t oldSize, size_t size) -> void*
        {
            if (size == 0)
            {
                std::free(block);
                return nullptr;
            }
            if (!block && oldSize == LUA_TSTRING && size > kProbeLength)
                static_cast<Probe*>(data)->block = size;
            return std::realloc(block, size);
        };
        lua_State* L = lua_newstate(record, &probe);
        if (!L)
            return size_t{0};
        const std::string text(kProbeLength, 'x');
        lua_pushlstring(L, text.data(), text.size());
        lua_close(L);
        return probe.block > kProbeLength ? probe.block - kProbeLength : size_t{0};
    }();
    return kHeader;
}

// Lua's own handler, plus the log: the process ends after it returns.
int Panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    CLog::GetInstance().Printf("PANIC: unprotected error in call to Lua API (%s)",
                               message ? message : "(error object is not a string)");
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
                 message ? message : "(error object is not a string)");
    return 0;
}
} // namespace

LuaObject::LuaObject()
{
    ResetState();
}

LuaObject::LuaObject(const std::string& path)
{
    ResetState();
    LoadFile(path);
}

LuaObject::~LuaObject()
{
    CloseState();
}

void LuaObject::ResetState()
{
    CloseState();
    m_heap = std::make_unique<LuaStateHeap>();
    m_heap->shift = UserdataShift();
    m_heap->longestString = CScriptBudget::kMaxStringBytes + StringHeaderBytes();
    m_state = lua_newstate(CountedAlloc, m_heap.get());
    if (!m_state)
    {
        CLog::GetInstance().Write("LuaObject::ResetState failed: out of memory");
        return;
    }
    lua_atpanic(m_state, Panic);
    CScriptBudget::Install(m_state);
    CScriptBudget::AttachMemory(m_state, &m_heap->memory);
    luabind::open(m_state);
}

void LuaObject::CloseState()
{
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
}

bool LuaObject::LoadFile(const std::string& path)
{
    if (!m_state)
        return false;
    std::string text;
    if (!FileHashChecker::ReadFile(path, text))
    {
        CLog::GetInstance().Printf("LuaObject::LoadFile failed: cannot open %s", path.c_str());
        return false;
    }
    // Named after the file, so that messages carry its name and line.
    const int top = lua_gettop(m_state);
    {
        CScriptBudget budget(m_state);
        if (luaL_loadbufferx(m_state, text.data(), text.size(), ("@" + path).c_str(), kTextOnly) == LUA_OK &&
            lua_pcall(m_state, 0, LUA_MULTRET, 0) == LUA_OK)
        {
            lua_settop(m_state, top); // what the chunk returned is not used
            return true;
        }
    }
    // Once the call has ended, as every script error is (CallLuaProtected).
    CLog::GetInstance().Printf("LuaObject::LoadFile failed: %s", PopErrorMessage(m_state).c_str());
    return false;
}

bool LuaObject::LoadBuffer(const char* text)
{
    if (!text)
        return false;
    // Named after its own text, as string chunks always are: messages read
    // [string "..."]:line:.
    return LoadBuffer(text, std::strlen(text), text);
}

bool LuaObject::LoadBuffer(const char* text, size_t length, const std::string& chunkName)
{
    if (!m_state || !text)
        return false;
    const int top = lua_gettop(m_state);
    {
        CScriptBudget budget(m_state);
        if (luaL_loadbufferx(m_state, text, length, chunkName.c_str(), kTextOnly) == LUA_OK &&
            lua_pcall(m_state, 0, LUA_MULTRET, 0) == LUA_OK)
        {
            lua_settop(m_state, top);
            return true;
        }
    }
    // Once the call has ended, as every script error is (CallLuaProtected).
    CLog::GetInstance().Printf("LuaObject::LoadBuffer failed: %s", PopErrorMessage(m_state).c_str());
    return false;
}

luabind::object LuaObject::GetGlobals() const
{
    if (!m_state)
        return luabind::object();
    lua_pushglobaltable(m_state);
    luabind::object globals{luabind::from_stack(m_state, -1)};
    lua_pop(m_state, 1);
    return LuaTable::AsTable(globals);
}

bool LuaObject::JoinBudgetShare(std::shared_ptr<CScriptBudgetShare> share)
{
    if (!m_state || !share || !share->Join(m_state))
        return false;
    m_share = std::move(share);
    return true;
}
