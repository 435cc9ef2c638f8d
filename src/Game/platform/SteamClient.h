#pragma once

#include "platform/SteamLeaderboards.h"
#include "platform/SteamRemoteStorage.h"

#include <functional>
#include <map>
#include <set>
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
    STEAM_FAIL_STORE = 1 << 2, // StoreStats fails, as with a full disk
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
//
// Achievements live in "achievements.xml": a root "achievements" holding
// <achievement name="..."/> for each one earned. SetAchievement marks one in
// memory and StoreStats writes the file; a file that is too long or does not
// parse is refused with a log line and never written over, so what the player
// earned stays on disk to be mended, and StoreStats fails meanwhile.
class CSteamClient
{
public:
    using StatsReceivedListener = std::function<void(bool succeeded)>;
    using OverlayListener = std::function<void(bool active)>;
    static constexpr size_t kMaxAchievementFileBytes = size_t(1) << 20;
    // The player as the stand-in knows him; his persona name is the login name.
    static constexpr SteamUserId kLocalPlayerId = 76561197960265729ull;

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

    // Achievements by their API names: letters, digits and "_", at most 128.
    // False for another name; nothing is stored until StoreStats. Before Init
    // (and without a user folder) they are kept in memory only.
    bool SetAchievement(const std::string& name);
    bool GetAchievement(const std::string& name) const { return m_achievements.count(name) != 0; }
    // Writes the achievements; false (logged) when they could not be kept.
    bool StoreStats();
    // Forgets every statistic and, with achievements, every achievement; the
    // next StoreStats writes the empty list.
    bool ResetAllStats(bool achievementsToo);

    // The overlay's notices, delivered at the next RunCallbacks.
    void AddOverlayListener(OverlayListener listener);
    // Tests and the debug console: the overlay opens or closes.
    void InjectOverlayNotice(bool active) { m_overlayNotices.push_back(active); }

    // The server's clock: seconds since 1970. Tests set a fixed time.
    uint32_t GetServerRealTime() const;
    void SetServerTimeForTests(uint32_t seconds) { m_fixedServerTime = seconds; }
    CSteamLeaderboards& GetLeaderboards() { return m_leaderboards; }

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
    void LoadAchievements();

    bool m_initialized = false;
    unsigned m_injected = STEAM_FAIL_NONE;
    std::string m_folder;
    bool m_statsRequested = false;
    std::map<std::string, int> m_stats;
    std::vector<StatsReceivedListener> m_statsListeners;
    CSteamRemoteStorage m_remoteStorage;
    CSteamLeaderboards m_leaderboards;
    std::set<std::string> m_achievements;
    bool m_achievementFileRefused = false;
    std::vector<OverlayListener> m_overlayListeners;
    std::vector<bool> m_overlayNotices;
    uint32_t m_fixedServerTime = 0;
};
