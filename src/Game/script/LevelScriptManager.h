#pragma once

#include "script/LuaObject.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ILevelScriptHost;
class LuaDelayedCall;
class LuaNotificationDelegate;
struct vect2f;

// The Lua runtime of a level: the state in which a level script (or an
// additional script the level loads) runs, and the three ways the script acts
// over time, offered to it through the global "ScriptMgr":
//  - event subscriptions: a table's OnEvent called for each notification of a
//    named type (SubscribeToEvent, UnsubscribeEvent);
//  - update callbacks: functions called every step with the step in ms
//    (SetUpdateCallback, RemoveUpdateCallback);
//  - delayed calls: a function called after a delay and again every period
//    while it returns true (DoDelayedCall, DoImmideateLoopedCall).
// The level's own table, "Level", is read and called through GetLevelTable
// and the CallLevelFunction family.
//
// The state opens only the language libraries (base without file access,
// coroutine, math, string, table) plus "Log" and "Include"; the host adds the
// game's API. Every call into Lua is protected: a script's error is one log
// line and the manager goes on.
//
// One thread at a time: the level-loading thread while the level is built,
// then the main thread. A Lua call can reach back into the manager (a
// notification posted inside a call runs OnEvent at once), so the lists are
// only appended to during calls; removals wait for the next Update.
class LevelScriptManager : public LuaObject
{
public:
    // The host is not owned and may be null.
    explicit LevelScriptManager(ILevelScriptHost* host);
    ~LevelScriptManager() override;

    // The host's API (or, without a host, RegisterLanguageApi), then the Lua
    // class LevelScriptManager and the global "ScriptMgr" (this object, not
    // owned by Lua).
    void RegisterScriptApi();
    // What every script state has, whatever its host: the language libraries,
    // "Log", "Include" and the class vect2f. For hosts that offer nothing more.
    void RegisterLanguageApi();

    // LuaObject's loaders, then subscriptions made by the script join the bus.
    bool LoadBuffer(const char* text);
    bool LoadFile(const std::string& path);
    // A level or additional script read through the data-file reader (path
    // aliases resolve) and run as LoadBuffer runs text, so its messages read
    // [string "first line..."]:line. Only ".lua" files; an unreadable file or
    // another extension give false with a log line naming it, a failing
    // script false with LuaObject's line and one naming the file.
    bool LoadScriptFile(const std::string& aliasedPath);

    // One world step: subscriptions purged and joined, removals applied, the
    // update callbacks called with the step, then the delayed calls.
    void Update(int stepMs);
    bool GetIsTerminated() const { return m_terminated; }
    // Whether a call into the script has raised an error since its file
    // loaded through LoadScriptFile (an update callback, a delayed call, an
    // event, a level function): the error was logged and the manager went on
    // regardless. Always false for text loaded any other way.
    bool HasFailedSinceLoad() const;

    // --- the level's table -----------------------------------------------------
    // The field of the global "Level", of whatever type; nil when "Level" is
    // no table.
    luabind::object GetLevelTable(const std::string& field) const;
    // Calls Level[name] without arguments. False when "Level" or the field is
    // missing or no function, or when the call raised (logged); the out value
    // is then untouched.
    bool CallLevelFunction(const std::string& name);
    // True only when the function ran and gave the boolean true.
    bool CallLevelFunctionBool(const std::string& name);
    // The mission end's queries ("GetLevelReward", "GetLevelProgress"): the
    // result converted as Lua converts (a numeric text gives its number, nil
    // or anything else 0), an integer rounded to even and saturated; a NaN
    // gives false for an integer. A raised error is logged as Lua's message
    // alone.
    bool CallLevelFunctionInt(const std::string& name, int& out);
    bool CallLevelFunctionFloat(const std::string& name, float& out);
    bool CallLevelFunctionWithPos(const std::string& name, const vect2f& position);

    // --- the Lua class LevelScriptManager ("ScriptMgr") ----------------------------
    // Wrong argument types, an unknown type name or a delay of 0 or less are
    // ignored without a word, as scripts have always relied on.
    void SubscribeToEvent(const luabind::object& typeName, const luabind::object& table);
    // Deactivates the subscriptions of the table that already joined the bus;
    // one made since the last purge stays.
    void UnsubscribeEvent(const luabind::object& table);
    // Whether the function is already present is a look-up by its identity,
    // not a comparison with each present callback.
    void SetUpdateCallback(const luabind::object& function);
    // Takes effect at the start of the next update, also when the function
    // is set only after the removal was asked for; the removals leave in the
    // order they were asked for, each by the last callback taking its place.
    void RemoveUpdateCallback(const luabind::object& function);
    void DoDelayedCall(const luabind::object& delay, const luabind::object& function);
    // As DoDelayedCall, but the first call comes at the next pass over the
    // delayed calls (within the same update when made from a callback).
    void DoImmideateLoopedCall(const luabind::object& period, const luabind::object& function);
    void TerminateScript() { m_terminated = true; }

    // --- state for tests and the world's debug views ------------------------------------
    size_t GetUpdateCallbackCount() const;
    size_t GetDelayedCallCount() const;
    size_t GetSubscriptionCount() const;

private:
    // Registers the Lua class of this manager, in a source file of its own
    // for luabind's slow class machinery.
    void RegisterBindings();
    void PurgeDelegates();
    void UpdateDelayedCalls(int stepMs);
    void RemoveAskedCallbacks();
    // Pushes Level[name] when it is a function; false (nothing pushed)
    // otherwise.
    bool PushLevelFunction(const std::string& name);
    bool CallLevelFunctionNumber(const std::string& name, double& out);

    ILevelScriptHost* m_host;
    std::vector<luabind::object> m_updateCallbacks;
    // Where each update callback stands in the list, by its identity.
    std::unordered_map<const void*, size_t> m_callbackIndex;
    // Removals asked for since the last update, in order.
    std::vector<luabind::object> m_callbacksToRemove;
    std::vector<std::shared_ptr<LuaDelayedCall>> m_delayedCalls;
    std::vector<std::shared_ptr<LuaNotificationDelegate>> m_delegates;
    std::vector<std::shared_ptr<LuaNotificationDelegate>> m_newDelegates;
    bool m_terminated = false;
    // The state's failure count when the script file had loaded; -1 before.
    int m_errorsAtLoad = -1;
};
