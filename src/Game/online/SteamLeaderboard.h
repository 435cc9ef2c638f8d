#pragma once

#include "platform/SteamLeaderboards.h"

class CSteamClient;

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The Steam server's clock, seconds since 1970: the weekly leaderboards'
// calendar. The client is the process's unless a test hands its own.
uint32_t GetSteamServerTime();
uint32_t GetSteamServerTime(const CSteamClient& client);

// One row of a leaderboard as the screens show it.
struct SteamLeaderboardEntry
{
    SteamUserId user = 0;
    std::string personaName; // empty until the names are filled in
    int32_t rank = 0;        // 1 is the best
    int32_t score = 0;
    bool isPlayer = false;
    bool isFriend = false;
};

// One queued upload or download.
struct SteamLeaderboardRequest
{
    enum Kind
    {
        KIND_DOWNLOAD = 0,
        KIND_UPLOAD = 1,
    };
    int32_t kind = KIND_DOWNLOAD;
    // Upload: the score. Download: the first rank, an offset from the
    // player's rank for the around-the-player request.
    int32_t value = 0;
    int32_t last = 0;        // download: the last rank (or offset)
    int32_t dataRequest = 0; // download: a SteamLeaderboardDataRequest
};

// One leaderboard with a queue of uploads and downloads, issued in order
// through the Steam client, at most one per Update and none while an upload
// is in flight, so a page never reads a standing older than the player's own
// upload. Keeps the rows of the last download and the player's own row.
// Results arrive during the client's callback pass, never inside Update.
// Main thread only.
class SteamLeaderboard
{
public:
    // The game's client; tests hand in their own.
    SteamLeaderboard();
    explicit SteamLeaderboard(CSteamLeaderboards& service);
    // Drops the calls still pending; their answers are never delivered.
    ~SteamLeaderboard() = default;
    SteamLeaderboard(const SteamLeaderboard&) = delete;
    SteamLeaderboard& operator=(const SteamLeaderboard&) = delete;

    // Finds the board, creating it on first use (descending, numeric). Does
    // nothing while a find or download is in flight.
    void FindOrCreate(const std::string& name);
    void QueueUpload(int32_t score);
    // The player's own row only.
    void QueueUserEntryDownload();
    // Empties the rows at once: a page never shows rows of another request.
    void QueueDownload(int32_t dataRequest, int32_t first, int32_t last);
    // Every step: issues the request at the head of the queue.
    void Update();

    // Callers ask HasFailed before IsBusy.
    bool HasFailed() const { return m_failed; }
    bool IsBusy() const { return m_busy || !m_queue.empty(); }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const SteamLeaderboardEntry& GetEntry(int index) const { return m_entries[index]; }
    // An empty persona name: no download has contained the player yet.
    SteamLeaderboardEntry GetUserEntry() const { return m_userEntry; }
    bool IsAtTop() const;
    bool IsAtBottom() const;
    std::string GetName() const;

private:
    bool ProcessRequest(const SteamLeaderboardRequest& request);
    void OnFindResult(const LeaderboardFindResult& result, bool ioFailure);
    void OnScoreUploaded(const LeaderboardScoreUploaded& result, bool ioFailure);
    void OnScoresDownloaded(const LeaderboardScoresDownloaded& result, bool ioFailure);

    CSteamLeaderboards& m_service;
    CSteamCallResult<LeaderboardFindResult> m_findCall;
    CSteamCallResult<LeaderboardScoreUploaded> m_uploadCall;
    CSteamCallResult<LeaderboardScoresDownloaded> m_downloadCall;
    bool m_busy = false;
    bool m_failed = false;
    bool m_uploading = false;
    SteamLeaderboardHandle m_handle = 0;
    SteamLeaderboardEntry m_userEntry;
    std::vector<SteamLeaderboardEntry> m_entries;
    std::deque<SteamLeaderboardRequest> m_queue;
};
