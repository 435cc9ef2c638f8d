#include "script/LuaNotificationDelegate.h"

#include "engine/LuaTable.h"
#include "engine/Vect2f.h"
#include "script/LevelScriptHost.h"
#include "script/LuaCall.h"
#include "script/NotificationNames.h"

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
    lua_State* L = m_onEvent.interpreter();
    if (!lua_checkstack(L, 6))
        return;
    m_onEvent.push(L);
    m_table.push(L);
    lua_pushstring(L, NotificationTypeName(type));
    lua_pushlstring(L, text.data(), text.size());
    luabind::object(L, position).push(L);
    lua_pushlstring(L, text2.data(), text2.size());
    if (CallLuaProtected(L, 5, 1, std::string("Lua error in OnEvent for ") + NotificationTypeName(type)))
        lua_pop(L, 1);
}
