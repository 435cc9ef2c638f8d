#pragma once

class LevelScriptManager;
class LuaNotificationDelegate;

// What a level script manager needs of the game around it: in the game the
// world, in tests a small fake. The manager works without one (no API beyond
// its own, and subscriptions that nothing delivers).
class ILevelScriptHost
{
public:
    virtual ~ILevelScriptHost() = default;

    // Registers the game's Lua API (the world, map and entity objects) in a
    // fresh state. Called by the manager after the language libraries, "Log",
    // "Include" and the class vect2f, before its own class and "ScriptMgr".
    virtual void RegisterScriptApi(LevelScriptManager& manager) = 0;

    // The world's notification bus: from now on, every notification of the
    // type is handed to the delegate's OnNotification, in subscription order,
    // synchronously on the posting thread. A delegate subscribed twice hears
    // each notification twice.
    virtual void SubscribeToNotification(LuaNotificationDelegate& delegate, int type) = 0;
    // Removes every subscription of the delegate; called by its destructor.
    virtual void UnsubscribeFromNotifications(LuaNotificationDelegate& delegate) = 0;
};
