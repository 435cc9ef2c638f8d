#include "script/LevelScriptManager.h"

#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "engine/ScriptBudget.h"
#include "engine/LuaTable.h"
#include "engine/Vect2f.h"
#include "script/LevelScriptHost.h"
#include "script/LuaCall.h"
#include "script/LuaDelayedCall.h"
#include "script/LuaNotificationDelegate.h"
#include "script/NotificationNames.h"
#include "script/ScriptLibraries.h"
#include "script/ScriptValueBindings.h"

#include <luabind/scope.hpp>

namespace
{
// A script's number where an integer is wanted; false for anything else.
bool ObjectToInt(const luabind::object& value, int& out)
{
    if (!value.is_valid() || luabind::type(value) != LUA_TNUMBER)
        return false;
    lua_State* L = value.interpreter();
    value.push(L);
    const double number = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return LuaTable::NumberToInt(number, out);
}

// What the game's side of a few script calls costs beyond the instructions
// Lua counts: a protected call into an update callback, and one registration
// that the game keeps in its own memory (a delayed call, a subscription).
constexpr long long kInstructionsPerCallback = 100;
constexpr long long kInstructionsPerRegistration = 1000;
constexpr long long kInstructionsPerRemoval = 100;

// A function's identity: functions are equal in Lua only when they are the
// same one, and a kept reference keeps it (and so its address) alive.
const void* FunctionIdentity(const luabind::object& function)
{
    lua_State* L = function.interpreter();
    if (!lua_checkstack(L, 1))
        return nullptr;
    function.push(L);
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);
    return identity;
}

// Removes each entry for which remove() holds by moving the last entry into
// its place: order is not kept, as the lists never promised one after a
// removal.
template <typename T, typename Predicate> void RemoveUnordered(std::vector<T>& list, Predicate remove)
{
    for (size_t i = 0; i < list.size();)
    {
        if (remove(list[i]))
        {
            list[i] = std::move(list.back());
            list.pop_back();
        }
        else
        {
            ++i;
        }
    }
}
} // namespace

LevelScriptManager::LevelScriptManager(ILevelScriptHost* host) : m_host(host)
{
    RegisterScriptApi();
}

LevelScriptManager::~LevelScriptManager()
{
    // Every Lua object refers to the state the base destructor closes.
    m_newDelegates.clear();
    m_delegates.clear();
    m_delayedCalls.clear();
    m_callbacksToRemove.clear();
    m_updateCallbacks.clear();
}

void LevelScriptManager::RegisterScriptApi()
{
    if (!m_state)
        return;
    if (m_host)
        m_host->RegisterScriptApi(*this);
    else
        RegisterLanguageApi();
    RegisterBindings();
    luabind::globals(m_state)["ScriptMgr"] = this;
    lua_getglobal(m_state, "ScriptMgr");
    GuardObjectOperators(m_state, -1);
    lua_pop(m_state, 1);
}

void LevelScriptManager::RegisterLanguageApi()
{
    if (!m_state)
        return;
    OpenLevelScriptLibraries(m_state);
    RegisterLogAndInclude(m_state);
    luabind::module(m_state)[ScriptClassVect2f()];
}

bool LevelScriptManager::LoadBuffer(const char* text)
{
    if (!LuaObject::LoadBuffer(text))
        return false;
    PurgeDelegates();
    return true;
}

bool LevelScriptManager::LoadFile(const std::string& path)
{
    if (!LuaObject::LoadFile(path))
        return false;
    PurgeDelegates();
    return true;
}

bool LevelScriptManager::LoadScriptFile(const std::string& aliasedPath)
{
    static const std::string kExtension = ".lua";
    if (aliasedPath.size() < kExtension.size() ||
        aliasedPath.compare(aliasedPath.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
    {
        CLog::GetInstance().Printf("LevelScriptManager: \"%s\" is no .lua script", aliasedPath.c_str());
        return false;
    }
    const FileHashChecker::FileRecord* file =
        FileHashChecker::GetInstance().OpenFile(aliasedPath, kMaxScriptFileBytes);
    if (!file->data)
    {
        CLog::GetInstance().Printf("LevelScriptManager: cannot read the script \"%s\"", aliasedPath.c_str());
        return false;
    }
    // Run as any script text is: a string chunk named by its own text, so
    // the line after LuaObject's says which file it was.
    if (!LuaObject::LoadBuffer(file->data.get()))
    {
        CLog::GetInstance().Printf("LevelScriptManager: the script \"%s\" failed to run",
                                   aliasedPath.c_str());
        return false;
    }
    PurgeDelegates();
    m_errorsAtLoad = m_state ? GetLuaErrorCount(m_state) : -1;
    return true;
}

bool LevelScriptManager::HasFailedSinceLoad() const
{
    return m_state && m_errorsAtLoad >= 0 && GetLuaErrorCount(m_state) > m_errorsAtLoad;
}

void LevelScriptManager::PurgeDelegates()
{
    RemoveUnordered(m_delegates, [](const auto& delegate) { return !delegate->GetIsActive(); });
    // Inactive newcomers join too: they ignore everything and go next time.
    for (auto& delegate : m_newDelegates)
    {
        delegate->Subscribe(m_host);
        m_delegates.push_back(delegate);
    }
    m_newDelegates.clear();
}

void LevelScriptManager::Update(int stepMs)
{
    PurgeDelegates();
    RemoveAskedCallbacks();

    // One budget for the whole step: each callback and delayed call runs
    // inside it, so that several of them, each just within a call's budget,
    // cannot together hold up every step.
    CScriptBudget step(m_state);

    // The length is read afresh each time: a callback added by a callback
    // runs in this same pass.
    for (size_t i = 0; i < m_updateCallbacks.size(); ++i)
    {
        lua_State* L = m_state;
        if (!lua_checkstack(L, 2))
            break;
        CScriptBudget::Charge(L, kInstructionsPerCallback);
        m_updateCallbacks[i].push(L);
        lua_pushinteger(L, stepMs);
        CallLuaProtected(L, 1, 0, "Lua error in an update callback");
    }

    UpdateDelayedCalls(stepMs);
}

void LevelScriptManager::RemoveAskedCallbacks()
{
    // Each removal in the order it was asked for, the last callback taking
    // the place of the one that leaves. The list holds a function once at
    // most, so the index finds the one entry equal to it.
    std::vector<luabind::object> removals;
    removals.swap(m_callbacksToRemove);
    for (const luabind::object& function : removals)
    {
        const auto found = m_callbackIndex.find(FunctionIdentity(function));
        if (found == m_callbackIndex.end())
            continue;
        const size_t index = found->second;
        m_callbackIndex.erase(found);
        if (index + 1 < m_updateCallbacks.size())
        {
            m_updateCallbacks[index] = std::move(m_updateCallbacks.back());
            m_callbackIndex[FunctionIdentity(m_updateCallbacks[index])] = index;
        }
        m_updateCallbacks.pop_back();
    }
}

void LevelScriptManager::UpdateDelayedCalls(int stepMs)
{
    for (size_t i = 0; i < m_delayedCalls.size(); ++i)
    {
        // Held here: the list may grow (and move) while the call runs.
        const std::shared_ptr<LuaDelayedCall> call = m_delayedCalls[i];
        call->Update(stepMs);
    }
    RemoveUnordered(m_delayedCalls, [](const auto& call) { return call->GetIsFinished(); });
}

luabind::object LevelScriptManager::GetLevelTable(const std::string& field) const
{
    return LuaTable::GetField(LuaTable::GetTable(GetGlobals(), "Level"), field);
}

bool LevelScriptManager::PushLevelFunction(const std::string& name)
{
    const luabind::object function = GetLevelTable(name);
    if (!IsLuaFunction(function))
        return false;
    function.push(m_state);
    return true;
}

bool LevelScriptManager::CallLevelFunction(const std::string& name)
{
    if (!PushLevelFunction(name))
        return false;
    return CallLuaProtected(m_state, 0, 0, "Lua error in Level." + name);
}

bool LevelScriptManager::CallLevelFunctionBool(const std::string& name)
{
    if (!PushLevelFunction(name) || !CallLuaProtected(m_state, 0, 1, "Lua error in Level." + name))
        return false;
    const bool result = lua_isboolean(m_state, -1) && lua_toboolean(m_state, -1);
    lua_pop(m_state, 1);
    return result;
}

bool LevelScriptManager::CallLevelFunctionWithPos(const std::string& name, const vect2f& position)
{
    if (!PushLevelFunction(name))
        return false;
    luabind::object(m_state, position).push(m_state);
    return CallLuaProtected(m_state, 1, 0, "Lua error in Level." + name);
}

bool LevelScriptManager::CallLevelFunctionNumber(const std::string& name, double& out)
{
    // The level queries log Lua's message as it stands.
    if (!PushLevelFunction(name) || !CallLuaProtected(m_state, 0, 1, std::string()))
        return false;
    // Converted as Lua converts: a numeric text gives its number, nil or
    // anything else 0.
    out = lua_tonumber(m_state, -1);
    lua_pop(m_state, 1);
    return true;
}

bool LevelScriptManager::CallLevelFunctionInt(const std::string& name, int& out)
{
    double number = 0.0;
    return CallLevelFunctionNumber(name, number) && LuaTable::NumberToInt(number, out);
}

bool LevelScriptManager::CallLevelFunctionFloat(const std::string& name, float& out)
{
    double number = 0.0;
    if (!CallLevelFunctionNumber(name, number))
        return false;
    out = static_cast<float>(number);
    return true;
}

void LevelScriptManager::SubscribeToEvent(const luabind::object& typeName, const luabind::object& table)
{
    if (!LuaTable::IsTable(table) || !typeName.is_valid() || luabind::type(typeName) != LUA_TSTRING)
        return;
    const NotificationType type = ParseNotificationType(luabind::object_cast<std::string>(typeName));
    if (type == NT_NONE)
        return;
    CScriptBudget::Charge(table.interpreter(), kInstructionsPerRegistration);
    m_newDelegates.push_back(std::make_shared<LuaNotificationDelegate>(type, table));
}

void LevelScriptManager::UnsubscribeEvent(const luabind::object& table)
{
    // Compared on the calling thread: the kept tables are the main thread's,
    // which may be waiting on a coroutine that calls this.
    for (const auto& delegate : m_delegates)
    {
        if (LuaEquals(table, delegate->GetTable()))
            delegate->Deactivate();
    }
}

void LevelScriptManager::SetUpdateCallback(const luabind::object& function)
{
    if (!IsLuaFunction(function))
        return;
    const void* identity = FunctionIdentity(function);
    if (!identity || m_callbackIndex.count(identity) != 0)
        return;
    lua_State* L = function.interpreter();
    CScriptBudget::Charge(L, kInstructionsPerRegistration);
    // The calling thread (a coroutine's, perhaps) handed the function over;
    // it is kept through the main thread.
    luabind::object kept = function;
    MoveToMainThread(kept);
    // Growing the list copies its references through the main thread.
    CScriptBudget::CapLift lift(L);
    m_callbackIndex.emplace(identity, m_updateCallbacks.size());
    m_updateCallbacks.push_back(kept);
}

void LevelScriptManager::RemoveUpdateCallback(const luabind::object& function)
{
    if (!IsLuaFunction(function))
        return;
    lua_State* L = function.interpreter();
    // Asked for again and again, the list of removals would grow without
    // end within one call.
    CScriptBudget::Charge(L, kInstructionsPerRemoval);
    luabind::object kept = function;
    MoveToMainThread(kept);
    CScriptBudget::CapLift lift(L);
    m_callbacksToRemove.push_back(kept);
}

void LevelScriptManager::DoDelayedCall(const luabind::object& delay, const luabind::object& function)
{
    int ms = 0;
    if (!ObjectToInt(delay, ms) || ms <= 0 || !IsLuaFunction(function))
        return;
    CScriptBudget::Charge(function.interpreter(), kInstructionsPerRegistration);
    m_delayedCalls.push_back(std::make_shared<LuaDelayedCall>(ms, function));
}

void LevelScriptManager::DoImmideateLoopedCall(const luabind::object& period, const luabind::object& function)
{
    const size_t before = m_delayedCalls.size();
    DoDelayedCall(period, function);
    if (m_delayedCalls.size() > before)
        m_delayedCalls.back()->FireNextUpdate();
}

size_t LevelScriptManager::GetUpdateCallbackCount() const
{
    return m_updateCallbacks.size();
}

size_t LevelScriptManager::GetDelayedCallCount() const
{
    return m_delayedCalls.size();
}

size_t LevelScriptManager::GetSubscriptionCount() const
{
    return m_delegates.size() + m_newDelegates.size();
}
