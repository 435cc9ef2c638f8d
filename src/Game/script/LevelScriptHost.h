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

    // Registers the whole Lua API of a fresh state, the language libraries
    // included (LevelScriptManager::RegisterLanguageApi gives the least a
    // state needs), in the host's own order. Called by the manager before it
    // adds its own class and "ScriptMgr".
    virtual void RegisterScriptApi(LevelScriptManager& manager) = 0;

    // The world's notification bus: from now on, every notification of the
    // type is handed to the delegate's OnNotification, in subscription order,
    // synchronously on the posting thread. A delegate subscribed twice hears
    // each notification twice.
    virtual void SubscribeToNotification(LuaNotificationDelegate& delegate, int type) = 0;
    // Removes every subscription of the delegate; called by its destructor.
    virtual void UnsubscribeFromNotifications(LuaNotificationDelegate& delegate) = 0;
};
