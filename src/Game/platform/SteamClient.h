#pragma once

#include "platform/SteamRemoteStorage.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Failures a test can force on the stand-in (a bit mask). The same can be asked
// of the real binary through $KRELVANE_STEAM_FAIL, a comma-separated list of
// "init" and "stats", read by Init.
enum SteamFailure
{
    STEAM_FAIL_NONE = 0,
    STEAM_FAIL_INIT = 1 << 0,
    STEAM_FAIL_STATS = 1 << 1,
};

// Our stand-in for the Steam client on Linux: the calls the game makes at
// start-up, once per frame pass and at shutdown, backed by files in the user
// folder instead of a running client. What the real service answers later, this
// one answers at the next RunCallbacks, so the game's waiting states really
// occur.
//
// Statistics live in "stats.xml" in the folder: a root "stats" holding
// <stat name="..." value="integer"/> elements. A missing file is a player with
// no statistics yet; a malformed one is a failed request.
class CSteamClient
{
public:
    using StatsReceivedListener = std::function<void(bool succeeded)>;

    // The process's client, used by the game. Tests make their own objects.
    static CSteamClient& GetInstance();
    CSteamClient() = default;

    // Connects to the "client". Without a save folder it still connects, with
    // no stored statistics and no cloud storage (logged). False only when the
    // failure was forced.
    bool Init();
    // Forgets pending answers and disconnects. Safe to call when not initialised.
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }

    // Asks for the current player's statistics. False when not initialised or
    // forced to fail; otherwise the answer reaches the listeners at the next
    // RunCallbacks.
    bool RequestCurrentStats();
    // Delivers every answer that is due; once per frame pass. Does nothing when
    // not initialised.
    void RunCallbacks();

    void AddStatsReceivedListener(StatsReceivedListener listener);
    // A statistic received by the last successful answer.
    bool GetStat(const std::string& name, int& value) const;

    // Tests: the failures to force from now on (STEAM_FAIL_* bits).
    void InjectFailures(unsigned mask) { m_injected = mask; }
    // The folder the client reads from ("" before Init).
    // Empty without a user folder: then nothing is stored.
    const std::string& GetFolder() const { return m_folder; }
    // Remote storage: the "cloud" folder inside the user folder, set by Init.
    CSteamRemoteStorage& GetRemoteStorage() { return m_remoteStorage; }

private:
    static unsigned FailuresFromEnvironment();
    bool LoadStats();

    bool m_initialized = false;
    unsigned m_injected = STEAM_FAIL_NONE;
    std::string m_folder;
    bool m_statsRequested = false;
    std::map<std::string, int> m_stats;
    std::vector<StatsReceivedListener> m_statsListeners;
    CSteamRemoteStorage m_remoteStorage;
};
