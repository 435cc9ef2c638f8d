#pragma once

#include <luabind/object.hpp>
#include <string>

class ILevelScriptHost;
struct vect2f;

// One event subscription of a level script: a Lua table whose "OnEvent" is
// called, with the table first, for every notification of one type. OnEvent
// is read once when the subscription is made; replacing it in the table later
// changes nothing here.
class LuaNotificationDelegate
{
public:
    LuaNotificationDelegate(int type, const luabind::object& table);
    // Releases the Lua objects, then leaves the host's bus.
    ~LuaNotificationDelegate();
    LuaNotificationDelegate(const LuaNotificationDelegate&) = delete;
    LuaNotificationDelegate& operator=(const LuaNotificationDelegate&) = delete;

    // Joins the host's bus for the delegate's type (the manager's purge).
    void Subscribe(ILevelScriptHost* host);

    // Calls OnEvent (table, type name, text, position, second text) in
    // protected mode while active; an error is logged and the subscription
    // stays. A notification posted from inside a script costs that script a
    // share of its budget, and none reaches a handler once the handlers
    // running are nested too deep (one log line per chain): a handler that
    // posts its own event again ends, it does not run away.
    void OnNotification(int type, const std::string& text, const vect2f& position, const std::string& text2);

    int GetType() const { return m_type; }
    const luabind::object& GetTable() const { return m_table; }
    bool GetIsActive() const { return m_active; }
    void Deactivate() { m_active = false; }

private:
    ILevelScriptHost* m_host = nullptr;
    int m_type;
    luabind::object m_table;
    luabind::object m_onEvent;
    // False from birth when OnEvent is no function.
    bool m_active;
};
