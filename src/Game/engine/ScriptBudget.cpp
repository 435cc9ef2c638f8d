#include "engine/ScriptBudget.h"

#include <algorithm>
#include <new>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

// Lives in the state as a userdata the registry holds, so every thread of the
// state (coroutines included) finds the same one and it goes with the state.
struct CScriptBudget::Account
{
    int instructions = CScriptBudget::kDefaultInstructions;
    int remaining = CScriptBudget::kDefaultInstructions;
    int depth = 0;
    CScriptMemory* memory = nullptr;
    size_t bytes = CScriptBudget::kDefaultBytes;
    size_t logBytes = CScriptBudget::kLogBytesPerCall;
    int capLifts = 0;
};

namespace
{
// The hook runs once per this many instructions: its cost stays negligible and
// a looping script overshoots its budget by at most this much.
constexpr int kHookStride = 1000;

// Its address is the registry key of the account.
const char kAccountKey = 0;

// The innermost call from the game into a script on this thread.
thread_local CScriptBudget* t_running = nullptr;

CScriptBudget::Account* FindAccount(lua_State* L)
{
    if (!lua_checkstack(L, 1))
        return nullptr;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kAccountKey);
    auto* account = static_cast<CScriptBudget::Account*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return account;
}

void ChargeInstructions(lua_State* L, lua_Debug*)
{
    CScriptBudget::Account* account = FindAccount(L);
    if (!account)
        return;
    account->remaining -= lua_gethookcount(L);
    if (account->remaining >= 0)
    {
        // A thread that ran out under an earlier budget counts at the usual
        // stride again.
        if (lua_gethookcount(L) != kHookStride)
            lua_sethook(L, ChargeInstructions, LUA_MASKCOUNT, kHookStride);
        return;
    }
    // Every further instruction raises, including those of a pcall's caller,
    // so the error reaches the game's protected call.
    lua_sethook(L, ChargeInstructions, LUA_MASKCOUNT, 1);
    CScriptBudget::RaiseExceeded(L);
}
} // namespace

void CScriptBudget::Install(lua_State* L, int instructions)
{
    if (!L)
        return;
    void* memory = lua_newuserdata(L, sizeof(Account));
    Account* account = new (memory) Account();
    account->instructions = instructions;
    account->remaining = instructions;
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kAccountKey);
    lua_sethook(L, ChargeInstructions, LUA_MASKCOUNT, kHookStride);
    lua_gc(L, LUA_GCSTOP, 0);
}

namespace
{
void ApplyCap(const CScriptBudget::Account& account)
{
    if (account.memory)
        account.memory->cap =
            account.depth > 0 && account.capLifts == 0 ? account.bytes : CScriptMemory().cap;
}
} // namespace

bool CScriptBudget::AttachMemory(lua_State* L, CScriptMemory* memory)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account)
        return false;
    account->memory = memory;
    ApplyCap(*account);
    return true;
}

bool CScriptBudget::SetMemoryLimit(lua_State* L, size_t bytes)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account)
        return false;
    account->bytes = bytes;
    ApplyCap(*account);
    return true;
}

bool CScriptBudget::SetInstructions(lua_State* L, int instructions)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account)
        return false;
    account->instructions = instructions;
    if (account->depth == 0)
        account->remaining = instructions;
    return true;
}

void CScriptBudget::LiftMemoryCap(lua_State* L)
{
    if (Account* account = L ? FindAccount(L) : nullptr)
    {
        ++account->capLifts;
        ApplyCap(*account);
    }
}

void CScriptBudget::RestoreMemoryCap(lua_State* L)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (account && account->capLifts > 0)
    {
        --account->capLifts;
        ApplyCap(*account);
    }
}

bool CScriptBudget::Charge(lua_State* L, long long instructions)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account || account->depth == 0)
        return true;
    // Kept well inside an int however much is charged, and never raised.
    const long long floor = -(static_cast<long long>(1) << 30);
    const long long remaining = static_cast<long long>(account->remaining) - std::max(instructions, 0LL);
    account->remaining = static_cast<int>(std::max(remaining, floor));
    if (account->remaining >= 0)
        return true;
    // The hook raises at the script's next instruction.
    lua_sethook(L, ChargeInstructions, LUA_MASKCOUNT, 1);
    return false;
}

bool CScriptBudget::ChargeRunningScript(long long instructions)
{
    return !t_running || Charge(t_running->m_state, instructions);
}

bool CScriptBudget::RunningScriptSpent()
{
    const Account* account = t_running ? FindAccount(t_running->m_state) : nullptr;
    return account && account->depth > 0 && account->remaining < 0;
}

int CScriptBudget::RaiseExceeded(lua_State* L)
{
    const Account* account = FindAccount(L);
    return luaL_error(L, "script exceeded its budget of %d instructions",
                      account ? account->instructions : kDefaultInstructions);
}

size_t CScriptBudget::TakeLogBytes(lua_State* L, size_t wanted)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account || account->depth == 0)
        return wanted;
    const size_t taken = std::min(wanted, account->logBytes);
    account->logBytes -= taken;
    return taken;
}

CScriptBudget::CScriptBudget(lua_State* L)
    : m_state(L), m_account(L ? FindAccount(L) : nullptr), m_outer(t_running)
{
    t_running = this;
    if (m_account && m_account->depth++ == 0)
    {
        m_account->remaining = m_account->instructions;
        m_account->logBytes = kLogBytesPerCall;
        const Account* outer = m_outer && m_outer->m_state != L ? m_outer->m_account : nullptr;
        if (outer && outer->depth > 0)
        {
            m_account->remaining = std::min(m_account->remaining, std::max(outer->remaining, 0));
            m_chargedFrom = m_account->remaining;
        }
        ApplyCap(*m_account);
        lua_gc(L, LUA_GCRESTART, 0);
    }
}

CScriptBudget::~CScriptBudget()
{
    t_running = m_outer;
    if (m_account && --m_account->depth == 0)
    {
        lua_gc(m_state, LUA_GCSTOP, 0);
        if (m_chargedFrom >= 0)
            Charge(m_outer->m_state, m_chargedFrom - m_account->remaining);
        m_account->remaining = m_account->instructions;
        ApplyCap(*m_account);
    }
}
