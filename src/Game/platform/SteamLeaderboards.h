#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The handle of an asynchronous call: 0 when the call could not be made.
using SteamAPICall = uint64_t;
// A leaderboard's handle: 0 for none.
using SteamLeaderboardHandle = uint64_t;
// A download's rows, read with GetDownloadedLeaderboardEntry.
using SteamLeaderboardEntries = uint64_t;
using SteamUserId = uint64_t;

enum SteamLeaderboardSort
{
    LEADERBOARD_SORT_ASCENDING = 1,
    LEADERBOARD_SORT_DESCENDING = 2,
};
enum SteamLeaderboardDisplay
{
    LEADERBOARD_DISPLAY_NUMERIC = 1,
};
enum SteamLeaderboardUploadMethod
{
    LEADERBOARD_UPLOAD_KEEP_BEST = 1,
    LEADERBOARD_UPLOAD_FORCE_UPDATE = 2,
};
// Which rows a download asks for.
enum SteamLeaderboardDataRequest
{
    LEADERBOARD_REQUEST_GLOBAL = 0,      // ranks first..last
    LEADERBOARD_REQUEST_AROUND_USER = 1, // the player's rank + first .. + last
    LEADERBOARD_REQUEST_FRIENDS = 2,     // the player and the friends; the range is ignored
};
// GetFriendRelationship's answer for a friend.
constexpr int kFriendRelationshipFriend = 3;

struct LeaderboardFindResult
{
    SteamLeaderboardHandle leaderboard = 0;
    bool found = false;
};
struct LeaderboardScoreUploaded
{
    bool success = false;
    SteamLeaderboardHandle leaderboard = 0;
    int32_t score = 0;
    bool scoreChanged = false;
};
struct LeaderboardScoresDownloaded
{
    SteamLeaderboardHandle leaderboard = 0;
    SteamLeaderboardEntries entries = 0;
    int32_t entryCount = 0;
};
struct LeaderboardEntry
{
    SteamUserId user = 0;
    int32_t globalRank = 0; // 1 is the best
    int32_t score = 0;
};

// Failures a test can force on the leaderboards (a bit mask).
enum SteamLeaderboardFailure
{
    LEADERBOARD_FAIL_NONE = 0,
    LEADERBOARD_FAIL_FIND = 1 << 0,     // every find answers "not found"
    LEADERBOARD_FAIL_UPLOAD = 1 << 1,   // uploads answer with an I/O failure
    LEADERBOARD_FAIL_DOWNLOAD = 1 << 2, // downloads answer with an I/O failure
};

class CSteamLeaderboards;

// Waits for the answer to one call, like the Steam call-result holder: Set
// binds it to a call (dropping the call it still waited for, whose answer is
// then never delivered) and the handler runs once, during the callback pass.
// Destroying the holder drops its call; the source must outlive the holder.
template <class Result> class CSteamCallResult
{
public:
    using Handler = std::function<void(const Result& result, bool ioFailure)>;
    CSteamCallResult() = default;
    ~CSteamCallResult() { Cancel(); }
    CSteamCallResult(const CSteamCallResult&) = delete;
    CSteamCallResult& operator=(const CSteamCallResult&) = delete;

    inline void Set(CSteamLeaderboards& source, SteamAPICall call, Handler handler);
    inline void Cancel();
    bool IsActive() const { return m_call != 0; }

private:
    CSteamLeaderboards* m_source = nullptr;
    SteamAPICall m_call = 0;
};

// Our stand-in for Steam's leaderboards, backed by "leaderboards.xml" in the
// user folder:
//
//     <leaderboards>
//       <board name="Week 7, 2014 Gold" sort="2" display="1">
//         <entry user="76561197960265729" name="Player" score="1200"/>
//       </board>
//     </leaderboards>
//
// Each entry carries the name its user was last seen with, so the rows of
// other players read back with their names. Friends and their names come from
// "friends.xml" beside it (<friends><friend id="..." name="..."/></friends>).
//
// A file longer than kMaxFileBytes or one that does not parse is refused with
// a log line and never written over (uploads then fail), so a damaged file is
// kept for the player to mend; a board or entry with bad attributes is skipped
// with a log line while the rest load. Results arrive at the next
// RunCallbacks, as the real service's do. Main thread only.
class CSteamLeaderboards
{
public:
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;
    static constexpr const char* kFileName = "leaderboards.xml";
    static constexpr const char* kFriendsFileName = "friends.xml";

    // Empty folder: boards live in memory only. Reads the files again.
    void SetFolder(const std::string& folder);
    // The logged-on player, whose uploads these are.
    void SetPlayer(SteamUserId id, const std::string& name);
    SteamUserId GetSteamID() const { return m_playerId; }

    // Asynchronous calls: 0 when the call cannot be made (bad arguments).
    SteamAPICall FindOrCreateLeaderboard(const std::string& name, int sortMethod, int displayType);
    SteamAPICall UploadLeaderboardScore(SteamLeaderboardHandle board, int uploadMethod, int32_t score);
    SteamAPICall DownloadLeaderboardEntries(SteamLeaderboardHandle board, int dataRequest, int first,
                                            int last);

    // Reads a row of a delivered download; false for an unknown handle or index.
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries entries, int index,
                                       LeaderboardEntry& entry) const;
    // "" and 0 for an unknown handle.
    std::string GetLeaderboardName(SteamLeaderboardHandle board) const;
    int GetLeaderboardEntryCount(SteamLeaderboardHandle board) const;
    int GetFriendRelationship(SteamUserId user) const;
    // "" for a user never seen.
    std::string GetFriendPersonaName(SteamUserId user) const;

    // Delivers every answer that is due to its holder.
    void RunCallbacks();

    // Tests: the failures to force from now on (LEADERBOARD_FAIL_* bits).
    void InjectFailures(unsigned mask) { m_injected = mask; }

private:
    template <class Result> friend class CSteamCallResult;
    struct Pending
    {
        SteamAPICall call = 0;
        bool ioFailure = false;
        std::shared_ptr<const void> result;
        std::function<void(const void*, bool)> sink;
    };
    struct Row
    {
        SteamUserId user = 0;
        std::string name;
        int32_t score = 0;
    };
    struct Board
    {
        std::string name;
        int sort = LEADERBOARD_SORT_DESCENDING;
        int display = LEADERBOARD_DISPLAY_NUMERIC;
        std::vector<Row> rows; // best first
    };

    template <class Result> SteamAPICall Queue(const Result& result, bool ioFailure);
    void Bind(SteamAPICall call, std::function<void(const void*, bool)> sink);
    void Drop(SteamAPICall call);

    void Load();
    void LoadFriends();
    bool Save();
    static void SortRows(Board& board);
    Board* BoardOf(SteamLeaderboardHandle handle);
    const Board* BoardOf(SteamLeaderboardHandle handle) const;

    std::string m_folder;
    bool m_fileRefused = false;
    std::vector<Board> m_boards; // handle = index + 1
    std::map<SteamUserId, std::string> m_friends;
    SteamUserId m_playerId = 0;
    std::string m_playerName;
    std::vector<Pending> m_pending;
    SteamAPICall m_nextCall = 1;
    std::map<SteamLeaderboardEntries, std::vector<LeaderboardEntry>> m_downloads;
    SteamLeaderboardEntries m_nextEntries = 1;
    unsigned m_injected = LEADERBOARD_FAIL_NONE;
};

template <class Result>
void CSteamCallResult<Result>::Set(CSteamLeaderboards& source, SteamAPICall call, Handler handler)
{
    Cancel();
    if (call == 0)
        return;
    m_source = &source;
    m_call = call;
    source.Bind(call,
                [this, handler](const void* result, bool ioFailure)
                {
                    m_call = 0;
                    m_source = nullptr;
                    handler(*static_cast<const Result*>(result), ioFailure);
                });
}

template <class Result> void CSteamCallResult<Result>::Cancel()
{
    if (m_source && m_call != 0)
        m_source->Drop(m_call);
    m_source = nullptr;
    m_call = 0;
}
