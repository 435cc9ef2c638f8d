#include "script/LuaNotificationDelegate.h"

#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "engine/ScriptBudget.h"
#include "engine/Vect2f.h"
#include "script/LevelScriptHost.h"
#include "script/LuaCall.h"
#include "script/NotificationNames.h"

namespace
{
// A handler may post notifications, which run handlers again at once, of this
// state or of another of the level's states. Each state stops its own
// recursion at Lua's C-call limit, but a chain through several states would
// reach that limit in each of them in turn, and take the thread's whole stack
// on the way. No level nests its events this deep.
constexpr int kMaxHandlerNesting = 32;
// What delivering one notification costs the game beyond the handler's own
// instructions (a protected call, the texts and the position built in the
// handler's state), charged to the script whose post it is, so that a
// handler that posts again cannot make the bus run without end.
constexpr long long kInstructionsPerDelivery = 1000;

// How deep the handlers running on this thread are nested, and whether the
// outermost chain has said already that it was cut off.
thread_local int t_handlerDepth = 0;
thread_local bool t_cutOffLogged = false;

// What the handler gets, handed to the protected call by address.
struct Delivery
{
    const luabind::object* onEvent;
    const luabind::object* table;
    int type;
    const std::string* text;
    const vect2f* position;
    const std::string* text2;
};

// Builds the handler's arguments inside the handler state's own protected
// call: an allocation that fails there must unwind to a protected call of
// that state, and the one nearest on the stack may belong to another state
// (the poster's), whose frames it would otherwise tear through.
int CallHandler(lua_State* L)
{
    const auto* delivery = static_cast<const Delivery*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_checkstack(L, 6, "OnEvent");
    delivery->onEvent->push(L);
    delivery->table->push(L);
    lua_pushstring(L, NotificationTypeName(delivery->type));
    lua_pushlstring(L, delivery->text->data(), delivery->text->size());
    luabind::object(L, *delivery->position).push(L);
    lua_pushlstring(L, delivery->text2->data(), delivery->text2->size());
    lua_call(L, 5, 0);
    return 0;
}

struct NestingScope
{
    NestingScope() { ++t_handlerDepth; }
    ~NestingScope()
    {
        if (--t_handlerDepth == 0)
            t_cutOffLogged = false;
    }
};
} // namespace

LuaNotificationDelegate::LuaNotificationDelegate(int type, const luabind::object& table)
    : m_type(type), m_table(table), m_onEvent(LuaTable::GetField(table, "OnEvent")),
      m_active(IsLuaFunction(m_onEvent))
{
    // Read through the subscribing thread (OnEvent may come from an __index),
    // kept through the main one.
    MoveToMainThread(m_table);
    MoveToMainThread(m_onEvent);
}

LuaNotificationDelegate::~LuaNotificationDelegate()
{
    m_onEvent = luabind::object();
    m_table = luabind::object();
    if (m_host)
        m_host->UnsubscribeFromNotifications(*this);
}

void LuaNotificationDelegate::Subscribe(ILevelScriptHost* host)
{
    if (!host)
        return;
    m_host = host;
    host->SubscribeToNotification(*this, m_type);
}

void LuaNotificationDelegate::OnNotification(int type, const std::string& text, const vect2f& position,
                                             const std::string& text2)
{
    if (!m_active)
        return;
    // A script whose budget the posts have spent hears no more of them.
    if (CScriptBudget::RunningScriptSpent() || !CScriptBudget::ChargeRunningScript(kInstructionsPerDelivery))
        return;
    if (t_handlerDepth >= kMaxHandlerNesting)
    {
        if (!t_cutOffLogged)
            CLog::GetInstance().Printf("Lua: %s not handed to a script: event handlers are nested %d deep",
                                       NotificationTypeName(type), t_handlerDepth);
        t_cutOffLogged = true;
        return;
    }
    lua_State* L = m_onEvent.interpreter();
    if (!lua_checkstack(L, 2))
        return;
    // The subscription outlives the call: delegates leave only in the
    // manager's update, never inside a call into its state.
    Delivery delivery{&m_onEvent, &m_table, type, &text, &position, &text2};
    NestingScope nesting;
    lua_pushcfunction(L, CallHandler);
    lua_pushlightuserdata(L, &delivery);
    CallLuaProtected(L, 1, 0, std::string("Lua error in OnEvent for ") + NotificationTypeName(type));
}
