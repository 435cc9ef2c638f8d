#include "engine/ScriptBudget.h"

#include "platform/StringScanMeter.h"

#include <algorithm>
#include <atomic>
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
    // What the state may write in all, when it is no member of a share.
    size_t logTotal = CScriptBudget::kLogBytesInAll;
    bool logTotalSpent = false;
    int capLifts = 0;
    // Bytes allocated, or scanned by the C library, and not yet charged:
    // less than one instruction's worth.
    size_t allocatedBytes = 0;
    size_t scannedBytes = 0;
    bool logCut = false;
    CScriptBudgetShare* share = nullptr;
    // What the outermost call began with, and whose figure that was: the
    // error must name the limit that cut the script off, and within a step
    // that is what the step had left, often far below the call's own.
    int started = CScriptBudget::kDefaultInstructions;
    enum Source
    {
        SOURCE_OWN,
        SOURCE_LOADER,
        SOURCE_STEP,
    } source = SOURCE_OWN;

    // What the state may still write to the log in all: its share's, or its
    // own.
    struct LogTotal
    {
        size_t* left;
        bool* spent;
    };
    LogTotal TotalLog()
    {
        if (share)
            return {&share->m_logTotal, &share->m_logTotalSpent};
        return {&logTotal, &logTotalSpent};
    }
};

namespace
{
// The hook runs once per this many instructions: its cost stays negligible and
// a looping script overshoots its budget by at most this much.
constexpr int kHookStride = 1000;
// It also runs at every call, of a script's function or of one in C (the
// game's bindings, the libraries): the instruction that makes it does a
// call's work, which in the game's bindings is many instructions' worth. A
// level's helpers call the game tens of thousands of times a step, so the
// figure stays below a binding's true cost: five thousand props walked eight
// times a step keep well within a step's budget.
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;
constexpr long long kInstructionsPerCall = 5;
// A call's values beyond a frame's worth (a script function's registers stay
// below 256) are copied one by one: a list of values passed on from call to
// call, each time a little longer, costs the square of its length with one
// instruction a call.
constexpr int kValuesInAFrame = 256;

// Set once, by the first state's libraries, for every state.
std::atomic<CScriptBudget::CallPrice> g_callPrice{nullptr};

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

void ChargeInstructions(lua_State* L, lua_Debug* event)
{
    CScriptBudget::Account* account = FindAccount(L);
    if (!account)
        return;
    const bool counted = event->event == LUA_HOOKCOUNT;
    long long cost = lua_gethookcount(L);
    if (!counted)
    {
        const CScriptBudget::CallPrice price = g_callPrice.load(std::memory_order_acquire);
        cost = kInstructionsPerCall + std::max(lua_gettop(L) - kValuesInAFrame, 0) +
               (price ? price(L, event) : 0);
    }
    const long long floor = -(static_cast<long long>(1) << 30);
    account->remaining = static_cast<int>(std::max(account->remaining - cost, floor));
    if (account->remaining >= 0)
    {
        // A thread that ran out under an earlier budget counts at the usual
        // stride again.
        if (counted && lua_gethookcount(L) != kHookStride)
            lua_sethook(L, ChargeInstructions, kHookMask, kHookStride);
        return;
    }
    // Every further instruction raises, including those of a pcall's caller,
    // so the error reaches the game's protected call.
    lua_sethook(L, ChargeInstructions, kHookMask, 1);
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
    lua_sethook(L, ChargeInstructions, kHookMask, kHookStride);
    lua_gc(L, LUA_GCSTOP, 0);
    CLog::GetInstance().SetLineGate(&CScriptBudget::AdmitRunningScriptLog);
    SetStringScanMeter(&CScriptBudget::ChargeScanned);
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

void CScriptBudget::SetCallPrice(CallPrice price)
{
    g_callPrice.store(price, std::memory_order_release);
}

bool CScriptBudget::AttachMemory(lua_State* L, CScriptMemory* memory)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account)
        return false;
    account->memory = memory;
    if (memory)
        memory->account = account;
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
    lua_sethook(L, ChargeInstructions, kHookMask, 1);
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

bool CScriptBudget::IsSpent(lua_State* L)
{
    const Account* account = L ? FindAccount(L) : nullptr;
    return account && account->depth > 0 && account->remaining <= 0;
}

int CScriptBudget::RaiseExceeded(lua_State* L)
{
    const Account* account = FindAccount(L);
    if (!account || account->depth == 0)
        return luaL_error(L, "script exceeded its budget of %d instructions",
                          account ? account->instructions : kDefaultInstructions);
    switch (account->source)
    {
    case Account::SOURCE_STEP:
        return luaL_error(L,
                          "script exceeded its budget of %d instructions (what the level's scripts had left "
                          "of this step's %d; a call alone may run %d)",
                          account->started, account->share->GetStepInstructions(), account->instructions);
    case Account::SOURCE_LOADER:
        return luaL_error(L,
                          "script exceeded its budget of %d instructions (what the script that loaded it "
                          "had left; a call alone may run %d)",
                          account->started, account->instructions);
    case Account::SOURCE_OWN:
        break;
    }
    return luaL_error(L, "script exceeded its budget of %d instructions", account->started);
}

namespace
{
// Charges bytes of work, carrying what is less than an instruction's worth;
// when that spends the budget, the thread's next instruction raises rather
// than the next stride's.
void ChargeBytes(CScriptBudget::Account& account, size_t& carried, size_t bytes, size_t bytesPerInstruction,
                 lua_State* running)
{
    carried += bytes;
    const long long instructions = static_cast<long long>(carried / bytesPerInstruction);
    carried %= bytesPerInstruction;
    const long long floor = -(static_cast<long long>(1) << 30);
    account.remaining = static_cast<int>(std::max(account.remaining - instructions, floor));
    if (account.remaining < 0 && running)
        lua_sethook(running, ChargeInstructions, kHookMask, 1);
}
} // namespace

void CScriptBudget::ChargeAllocation(CScriptMemory& memory, size_t bytes)
{
    auto* account = static_cast<Account*>(memory.account);
    if (!account || account->depth == 0)
        return;
    // The script's next instruction raises, rather than the next stride's:
    // a stride of appends to a long string copies gigabytes. No Lua call is
    // made here (this runs inside an allocation); a coroutine that runs
    // meanwhile stops at its own next stride.
    ChargeBytes(*account, account->allocatedBytes, bytes, kBytesPerInstruction,
                t_running && t_running->m_account == account ? t_running->m_state : nullptr);
}

void CScriptBudget::ChargeRefusal(CScriptMemory& memory)
{
    auto* account = static_cast<Account*>(memory.account);
    if (!account || account->depth == 0)
        return;
    size_t carried = 0;
    ChargeBytes(*account, carried, memory.used, kBytesPerInstruction,
                t_running && t_running->m_account == account ? t_running->m_state : nullptr);
}

void CScriptBudget::ChargeScanned(size_t bytes)
{
    CScriptBudget* running = t_running;
    Account* account = running ? running->m_account : nullptr;
    if (!account || account->depth == 0)
        return;
    ChargeBytes(*account, account->scannedBytes, bytes, kScannedBytesPerInstruction, running->m_state);
}

CLog::LineGate CScriptBudget::AdmitRunningScriptLog(size_t bytes)
{
    Account* account = t_running ? t_running->m_account : nullptr;
    if (!account || account->depth == 0)
        return CLog::LINE_WRITE;
    const Account::LogTotal total = account->TotalLog();
    if (*total.spent)
        return CLog::LINE_DROP;
    if (bytes > *total.left)
    {
        *total.left = 0;
        *total.spent = true;
        return CLog::LINE_LAST_NOTICE_THEN_DROP;
    }
    if (account->logCut)
        return CLog::LINE_DROP;
    if (bytes <= account->logBytes)
    {
        account->logBytes -= bytes;
        *total.left -= bytes;
        return CLog::LINE_WRITE;
    }
    account->logBytes = 0;
    account->logCut = true;
    return CLog::LINE_NOTICE_THEN_DROP;
}

bool CScriptBudget::TakeLogLine(lua_State* L, size_t bytes)
{
    Account* account = L ? FindAccount(L) : nullptr;
    if (!account || t_running)
        return true;
    const Account::LogTotal total = account->TotalLog();
    if (*total.spent)
        return false;
    if (bytes > *total.left)
    {
        *total.left = 0;
        *total.spent = true;
        CLog::GetInstance().Write(CLog::kLastScriptLinesNotice);
        return false;
    }
    *total.left -= bytes;
    return true;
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
        m_account->logCut = false;
        m_account->source = Account::SOURCE_OWN;
        const Account* outer = m_outer && m_outer->m_state != L ? m_outer->m_account : nullptr;
        const CScriptBudgetShare* share = m_account->share;
        if (outer && outer->depth > 0)
        {
            if (outer->remaining < m_account->remaining)
                m_account->source = Account::SOURCE_LOADER;
            m_account->remaining = std::min(m_account->remaining, std::max(outer->remaining, 0));
            m_chargedFrom = m_account->remaining;
            m_account->logBytes = std::min(m_account->logBytes, outer->logBytes);
            m_account->logCut = outer->logCut;
            m_logFrom = static_cast<long long>(m_account->logBytes);
        }
        else if (share && share->m_open)
        {
            const long long left = std::max(share->m_remaining, 0LL);
            if (left < m_account->remaining)
                m_account->source = Account::SOURCE_STEP;
            m_account->remaining = static_cast<int>(std::min<long long>(m_account->remaining, left));
            m_sharedFrom = m_account->remaining;
            m_account->logBytes = std::min(m_account->logBytes, share->m_logBytes);
            m_logFrom = static_cast<long long>(m_account->logBytes);
        }
        m_account->started = m_account->remaining;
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
        if (m_sharedFrom >= 0 && m_account->share)
            m_account->share->m_remaining -= m_sharedFrom - m_account->remaining;
        if (m_logFrom >= 0)
        {
            const size_t used = static_cast<size_t>(m_logFrom) - m_account->logBytes;
            if (m_chargedFrom >= 0 && m_outer->m_account)
            {
                Account& outer = *m_outer->m_account;
                outer.logBytes -= std::min(used, outer.logBytes);
                outer.logCut = outer.logCut || m_account->logCut;
            }
            else if (m_sharedFrom >= 0 && m_account->share)
            {
                CScriptBudgetShare& share = *m_account->share;
                share.m_logBytes -= std::min(used, share.m_logBytes);
            }
        }
        m_account->remaining = m_account->instructions;
        ApplyCap(*m_account);
    }
}

CScriptBudgetShare::CScriptBudgetShare(int stepInstructions, size_t bytes)
    : m_stepInstructions(stepInstructions)
{
    m_memory.cap = bytes;
}

bool CScriptBudgetShare::Join(lua_State* L)
{
    CScriptBudget::Account* account = L ? FindAccount(L) : nullptr;
    if (!account || !account->memory || account->share)
        return false;
    account->share = this;
    account->memory->shared = &m_memory;
    m_memory.used += account->memory->used;
    return true;
}

void CScriptBudgetShare::BeginStep()
{
    m_open = true;
    m_remaining = m_stepInstructions;
    m_logBytes = CScriptBudget::kLogBytesPerCall;
}

bool CScriptBudgetShare::EndStep()
{
    const bool spent = m_open && m_remaining < 0;
    m_open = false;
    return spent;
}

bool CScriptBudgetShare::Step::End()
{
    if (!m_ended)
        m_spent = m_share.EndStep();
    m_ended = true;
    return m_spent;
}
