/*
 * Keeps one Steam leaderboard's handle, its rows and a queue of requests. FindOrCreate asks for
 * the handle, and until OnFindResult stores it Update leaves the queue untouched, so requests may
 * be queued beforehand. After that Update hands the front request to ProcessRequest, which starts
 * a Steam call and binds it to OnScoreUploaded or OnScoresDownloaded. Those callbacks clear the
 * in-flight flags, and the download one rebuilds the rows that the getters read.
 */
#include "online/SteamLeaderboard.h"

#include "engine/Log.h"
#include "platform/SteamClient.h"

uint32_t GetSteamServerTime()
{
    return GetSteamServerTime(CSteamClient::GetInstance());
}

uint32_t GetSteamServerTime(const CSteamClient& client)
{
    return client.GetServerRealTime();
}

SteamLeaderboard::SteamLeaderboard() : SteamLeaderboard(CSteamClient::GetInstance().GetLeaderboards()) {}

SteamLeaderboard::SteamLeaderboard(CSteamLeaderboards& service) : m_service(service) {}

void SteamLeaderboard::FindOrCreate(const std::string& name)
{
    if (m_busy)
        return;
    const SteamAPICall call =
        m_service.FindOrCreateLeaderboard(name, LEADERBOARD_SORT_DESCENDING, LEADERBOARD_DISPLAY_NUMERIC);
    if (call == 0)
        return;
    m_findCall.Set(m_service, call,
                   [this](const LeaderboardFindResult& result, bool ioFailure)
                   { OnFindResult(result, ioFailure); });
    m_busy = true;
}

void SteamLeaderboard::QueueUpload(int32_t score)
{
    SteamLeaderboardRequest request;
    request.kind = SteamLeaderboardRequest::KIND_UPLOAD;
    request.value = score;
    m_queue.push_back(request);
}

void SteamLeaderboard::QueueUserEntryDownload()
{
    SteamLeaderboardRequest request;
    // The range keeps its defaults, offsets 0 to 0 from the player's rank, which is the player's
    // row alone. The rows already held stay until the answer replaces them.
    request.dataRequest = LEADERBOARD_REQUEST_AROUND_USER;
    m_queue.push_back(request);
}

void SteamLeaderboard::QueueDownload(int32_t dataRequest, int32_t first, int32_t last)
{
    SteamLeaderboardRequest request;
    request.value = first;
    request.last = last;
    request.dataRequest = dataRequest;
    m_queue.push_back(request);
    m_entries.clear();
}

void SteamLeaderboard::Update()
{
    // With an upload and then a download queued, the first Update starts the upload and the
    // download waits until OnScoreUploaded clears m_uploading.
    if (m_handle == 0 || m_queue.empty() || m_uploading)
        return;
    // True means the request is used up, not that it succeeded: a refused call is dropped rather
    // than repeated at every Update. The pop comes last because ProcessRequest works on a
    // reference into the queue.
    if (ProcessRequest(m_queue.front()))
        m_queue.pop_front();
}

bool SteamLeaderboard::ProcessRequest(const SteamLeaderboardRequest& request)
{
    if (m_handle == 0)
        return false;
    if (request.kind == SteamLeaderboardRequest::KIND_UPLOAD)
    {
        // Keep-best on a descending board: after a 500, uploading 300 leaves the 500 standing.
        const SteamAPICall call =
            m_service.UploadLeaderboardScore(m_handle, LEADERBOARD_UPLOAD_KEEP_BEST, request.value);
        // A call the client refused never answers: nothing to wait for.
        if (call == 0)
        {
            CLog::GetInstance().Printf("Score could not be uploaded to Steam bIOFailure=f score=%d",
                                       request.value);
            return true;
        }
        m_uploading = true;
        m_uploadCall.Set(m_service, call,
                         [this](const LeaderboardScoreUploaded& result, bool ioFailure)
                         { OnScoreUploaded(result, ioFailure); });
        return true;
    }
    if (request.kind == SteamLeaderboardRequest::KIND_DOWNLOAD)
    {
        const SteamAPICall call =
            m_service.DownloadLeaderboardEntries(m_handle, request.dataRequest, request.value, request.last);
        if (call == 0)
        {
            m_failed = true;
            CLog::GetInstance().Write("Score could not be downloaded from Steam");
            return true;
        }
        m_downloadCall.Set(m_service, call,
                           [this](const LeaderboardScoresDownloaded& result, bool ioFailure)
                           { OnScoresDownloaded(result, ioFailure); });
        m_busy = true;
        m_failed = false;
        return true;
    }
    return true;
}

void SteamLeaderboard::OnFindResult(const LeaderboardFindResult& result, bool ioFailure)
{
    m_busy = false;
    // A failed find leaves m_handle as it was. If that is 0, queued requests stay queued and
    // IsBusy stays true, so only HasFailed tells the caller to stop waiting.
    if (!result.found || ioFailure)
    {
        m_failed = true;
        CLog::GetInstance().Write("Leaderboard could not be found");
        return;
    }
    m_failed = false;
    m_handle = result.leaderboard;
}

void SteamLeaderboard::OnScoreUploaded(const LeaderboardScoreUploaded& result, bool ioFailure)
{
    m_uploading = false;
    // A failed upload is only logged; m_failed speaks for finds and downloads.
    if (!result.success || ioFailure)
        CLog::GetInstance().Printf("Score could not be uploaded to Steam bIOFailure=%s score=%d",
                                   ioFailure ? "t" : "f", result.score);
}

void SteamLeaderboard::OnScoresDownloaded(const LeaderboardScoresDownloaded& result, bool ioFailure)
{
    if (ioFailure)
    {
        // Busy clears too: a failed board must not read as loading forever.
        m_busy = false;
        m_failed = true;
        CLog::GetInstance().Write("Score could not be downloaded from Steam");
        return;
    }
    m_busy = false;
    m_failed = false;
    // Needed although QueueDownload empties the rows, since QueueUserEntryDownload does not.
    m_entries.clear();
    const SteamUserId player = m_service.GetSteamID();
    for (int i = 0; i < result.entryCount; ++i)
    {
        LeaderboardEntry downloaded;
        // An entry that cannot be fetched is skipped, so there may be fewer rows than entryCount.
        if (!m_service.GetDownloadedLeaderboardEntry(result.entries, i, downloaded))
            continue;
        SteamLeaderboardEntry entry;
        entry.user = downloaded.user;
        entry.rank = downloaded.globalRank;
        entry.score = downloaded.score;
        entry.isPlayer = downloaded.user == player;
        entry.isFriend = m_service.GetFriendRelationship(downloaded.user) == kFriendRelationshipFriend;
        // Written only when the player is among the rows, so the player's standing survives paging
        // to other ranks.
        if (entry.isPlayer)
            m_userEntry = entry;
        m_entries.push_back(entry);
    }
    for (SteamLeaderboardEntry& entry : m_entries)
    {
        entry.personaName = m_service.GetFriendPersonaName(entry.user);
        // m_userEntry was copied before the names were filled in, so it needs the name separately.
        if (entry.isPlayer)
            m_userEntry.personaName = entry.personaName;
    }
}

bool SteamLeaderboard::IsAtTop() const
{
    // A first row of rank 1 is the top, one of rank 11 is not; no rows count as the top.
    return m_entries.empty() || m_entries.front().rank < 2;
}

bool SteamLeaderboard::IsAtBottom() const
{
    if (m_handle == 0)
        return true;
    const int lastRank = m_entries.empty() ? 0 : m_entries.back().rank;
    // On a board of 25 entries a page ending at rank 25 is the bottom, one ending at 20 is not.
    return lastRank >= m_service.GetLeaderboardEntryCount(m_handle);
}

std::string SteamLeaderboard::GetName() const
{
    if (m_handle == 0)
        return std::string();
    return m_service.GetLeaderboardName(m_handle);
}
