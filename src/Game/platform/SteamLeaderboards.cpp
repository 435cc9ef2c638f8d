/*
 * Keeps boards, rows and friends in memory, fills them from two XML files and answers requests
 * through a queue. Finds, uploads and downloads do their work at once, but the result waits in
 * m_pending until RunCallbacks hands it to the sink that a CSteamCallResult bound to the call
 * number. SetFolder belongs before the first find, because it replaces the boards that handles
 * index, and SetPlayer before an upload, because rows are keyed by that id. The board file is
 * rewritten whole when an upload changes a score.
 */
#include "platform/SteamLeaderboards.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileRead.h"
#include "platform/PlatformLog.h"
#include "platform/XmlText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

namespace
{
// Downloads whose rows nobody read are let go after this many newer ones: a
// screen reads its rows in the handler that received them.
constexpr size_t kKeptDownloads = 32;

// Missing and refused stay apart because Load treats them differently: after a missing file Save
// may create one, after a refused file Save must not write.
enum ReadOutcome
{
    READ_MISSING,
    READ_OK,
    READ_REFUSED,
};

// The whole file, up to limit bytes; longer files are refused unread.
ReadOutcome ReadBounded(const std::string& path, size_t limit, std::string& text)
{
    const BoundedReadResult result = ReadBoundedFile(fopen(path.c_str(), "rb"), limit, text);
    // Only ENOENT counts as missing. A file that exists but cannot be opened, for example for lack
    // of permission, is refused, so Save will not replace it. Keep other calls out from between
    // the read and this test, since they could change errno.
    if (result == BOUNDED_READ_UNOPENED)
        return errno == ENOENT ? READ_MISSING : READ_REFUSED;
    if (result == BOUNDED_READ_TOO_LONG)
        PlatformLogf("Steam stand-in: %s is longer than %zu bytes; refused", path.c_str(), limit);
    else if (result == BOUNDED_READ_FAILED)
        PlatformLogf("Steam stand-in: %s could not be read; refused", path.c_str());
    return result == BOUNDED_READ_OK ? READ_OK : READ_REFUSED;
}

// The root of the XML file at path, read into doc, when the file reads
// within limit bytes, parses and its root has that name; null otherwise.
// read tells a file that is not there (nothing to refuse) from the rest.
const TiXmlElement* ReadRoot(const std::string& path, size_t limit, const char* rootName, TiXmlDocument& doc,
                             ReadOutcome& read)
{
    // The returned element belongs to doc, so the caller must keep doc alive while walking it. A
    // null return with read at READ_OK means the text was read but did not parse or has another
    // root; callers use that to choose their log line.
    std::string text;
    read = ReadBounded(path, limit, text);
    if (read != READ_OK || !ParseXmlText(text.c_str(), doc))
        return nullptr;
    const TiXmlElement* root = doc.RootElement();
    return root && root->ValueStr() == rootName ? root : nullptr;
}

// A decimal 64-bit id; false for anything else (signs, blanks, overflow).
bool ParseUserId(const char* text, SteamUserId& id)
{
    // strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge
    // number, so the first character must be a digit.
    if (!text || *text < '0' || *text > '9')
        return false;
    // strtoull reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good id.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = strtoull(text, &end, 10);
    // "12x" stops at the x and fails the end test. 0 is refused too, as it is the value of an id
    // that was never set.
    if (errno != 0 || *end != '\0' || value == 0)
        return false;
    id = value;
    return true;
}
} // namespace

void CSteamLeaderboards::SetFolder(const std::string& folder)
{
    // Load clears m_boards, so handles given out earlier no longer stand for the same boards and
    // must be looked up again.
    m_folder = folder;
    Load();
    LoadFriends();
}

void CSteamLeaderboards::SetPlayer(SteamUserId id, const std::string& name)
{
    m_playerId = id;
    m_playerName = name;
}

template <class Result> SteamAPICall CSteamLeaderboards::Queue(const Result& result, bool ioFailure)
{
    // The result is copied to the heap and held as a pointer to void, so one queue can carry all
    // result types; shared_ptr remembers how to delete the real type. The sink has to cast back to
    // the same Result that was queued here. Numbers start at 1, which leaves 0 free to mean that
    // no call was made.
    Pending pending;
    pending.call = m_nextCall++;
    pending.ioFailure = ioFailure;
    pending.result = std::make_shared<Result>(result);
    m_pending.push_back(std::move(pending));
    return m_pending.back().call;
}

void CSteamLeaderboards::Bind(SteamAPICall call, std::function<void(const void*, bool)> sink)
{
    // Binding has to happen before the next RunCallbacks, because that pass discards an answer
    // without a sink. A number no longer in the queue is ignored, and its handler never runs.
    for (Pending& pending : m_pending)
    {
        if (pending.call == call)
        {
            pending.sink = std::move(sink);
            return;
        }
    }
}

void CSteamLeaderboards::Drop(SteamAPICall call)
{
    // The sink points back at its holder, so a holder that goes away must take its entry out of
    // the queue first. A number already delivered matches nothing here.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [call](const Pending& pending) { return pending.call == call; }),
                    m_pending.end());
}

void CSteamLeaderboards::RunCallbacks()
{
    // Calls made by a handler wait for the next pass, as on Steam.
    const SteamAPICall lastDue = m_nextCall - 1;
    // The search starts afresh each round because a handler may queue or drop calls, which
    // invalidates iterators into m_pending. With calls 4 and 5 waiting, lastDue is 5; if the
    // handler of 4 queues call 6, it stays for the next pass, and if it cancels 5, that one is not
    // delivered. Answers go out in the order the calls were made.
    for (;;)
    {
        auto due = std::find_if(m_pending.begin(), m_pending.end(),
                                [lastDue](const Pending& pending) { return pending.call <= lastDue; });
        if (due == m_pending.end())
            return;
        // The entry leaves the queue before its sink runs, so the handler can change m_pending
        // freely and the answer cannot be delivered twice.
        Pending pending = std::move(*due);
        m_pending.erase(due);
        // A result nobody waits for is dropped.
        if (pending.sink)
            pending.sink(pending.result.get(), pending.ioFailure);
    }
}

SteamAPICall CSteamLeaderboards::FindOrCreateLeaderboard(const std::string& name, int sortMethod,
                                                         int displayType)
{
    if (name.empty() || name.size() > 128)
        return 0;
    LeaderboardFindResult result;
    if (!(m_injected & LEADERBOARD_FAIL_FIND))
    {
        // An existing board keeps its own sort order and display type; the arguments matter only
        // for a new one.
        auto found = std::find_if(m_boards.begin(), m_boards.end(),
                                  [&name](const Board& board) { return board.name == name; });
        if (found == m_boards.end())
        {
            Board board;
            board.name = name;
            // Any value other than ascending becomes descending, so a stored board always has a
            // sort order that Load accepts.
            board.sort = sortMethod == LEADERBOARD_SORT_ASCENDING ? LEADERBOARD_SORT_ASCENDING
                                                                  : LEADERBOARD_SORT_DESCENDING;
            board.display = displayType;
            // New boards go at the end and none are removed one by one, so earlier handles stay
            // valid. The new board reaches the file with the next Save, not here.
            m_boards.push_back(board);
            found = m_boards.end() - 1;
        }
        result.leaderboard = static_cast<SteamLeaderboardHandle>(found - m_boards.begin()) + 1;
        result.found = true;
    }
    return Queue(result, false);
}

SteamAPICall CSteamLeaderboards::UploadLeaderboardScore(SteamLeaderboardHandle handle, int uploadMethod,
                                                        int32_t score)
{
    Board* board = BoardOf(handle);
    if (!board)
        return 0;
    LeaderboardScoreUploaded result;
    result.leaderboard = handle;
    result.score = score;
    // A forced failure answers before any row is touched, so the board stays as it was.
    if (m_injected & LEADERBOARD_FAIL_UPLOAD)
        return Queue(result, true);
    auto own = std::find_if(board->rows.begin(), board->rows.end(),
                            [this](const Row& row) { return row.user == m_playerId; });
    const auto better = [board](int32_t a, int32_t b)
    { return board->sort == LEADERBOARD_SORT_ASCENDING ? a < b : a > b; };
    // Taken before any change, so a failed Save can restore the old rows, order and player name
    // together.
    const std::vector<Row> before = board->rows;
    if (own == board->rows.end())
    {
        // push_back may move the rows, so the iterator own must not be used after it.
        board->rows.push_back({m_playerId, m_playerName, score});
        result.scoreChanged = true;
    }
    else
    {
        own->name = m_playerName;
        // The comparison is strict, so equalling the old score changes nothing. On a descending
        // board holding 1200, an upload of 1000 is ignored unless forced; forced, it replaces the
        // better score.
        if (uploadMethod == LEADERBOARD_UPLOAD_FORCE_UPDATE || better(score, own->score))
        {
            result.scoreChanged = own->score != score;
            own->score = score;
        }
    }
    SortRows(*board);
    result.success = true;
    // An unchanged score skips the write and still counts as success. A name refreshed by such an
    // upload stays in memory until a later Save.
    if (result.scoreChanged && !Save())
    {
        // Not kept: the player must not see a standing that is not stored.
        board->rows = before;
        result.success = false;
        result.scoreChanged = false;
    }
    return Queue(result, false);
}

SteamAPICall CSteamLeaderboards::DownloadLeaderboardEntries(SteamLeaderboardHandle handle, int dataRequest,
                                                            int first, int last)
{
    const Board* board = BoardOf(handle);
    if (!board)
        return 0;
    LeaderboardScoresDownloaded result;
    result.leaderboard = handle;
    if (m_injected & LEADERBOARD_FAIL_DOWNLOAD)
        return Queue(result, true);

    // The rows are copied at the time of the request, so uploads made before or after delivery do
    // not alter them.
    std::vector<LeaderboardEntry> rows;
    const int count = static_cast<int>(board->rows.size());
    const auto add = [&rows, board](int index) {
        // The rank comes from the place on the whole board, also for friends: friends at indexes 0
        // and 4 get ranks 1 and 5, not 1 and 2.
        rows.push_back({board->rows[index].user, index + 1, board->rows[index].score});
    };
    if (dataRequest == LEADERBOARD_REQUEST_FRIENDS)
    {
        for (int i = 0; i < count; ++i)
            if (board->rows[i].user == m_playerId || m_friends.count(board->rows[i].user))
                add(i);
    }
    else if (dataRequest == LEADERBOARD_REQUEST_GLOBAL || dataRequest == LEADERBOARD_REQUEST_AROUND_USER)
    {
        // Ranks are 1-based; an inverted range is empty.
        long long from = first;
        // The wider type keeps the additions below from overflowing when a caller passes an
        // extreme int as an open end.
        long long to = last;
        if (dataRequest == LEADERBOARD_REQUEST_AROUND_USER)
        {
            int own = -1;
            for (int i = 0; i < count; ++i)
                if (board->rows[i].user == m_playerId)
                    own = i;
            if (own < 0)
                from = 1, to = 0; // a player without a row has nothing around him
            else
                from += own + 1, to += own + 1;
        }
        // Clamping turns an oversized range into the rows that exist. With the player at rank 5, a
        // range of -2 to 2 becomes 3 to 7, and on a board of 6 rows ends at 6.
        from = std::max<long long>(from, 1);
        to = std::min<long long>(to, count);
        for (long long rank = from; rank <= to; ++rank)
            add(static_cast<int>(rank - 1));
    }
    // A request of an unknown kind also gets here and answers with no rows rather than a failure.
    result.entries = m_nextEntries++;
    result.entryCount = static_cast<int32_t>(rows.size());
    // Handles only grow and the map is ordered by them, so begin() is the oldest download. Storing
    // the 33rd lets the first go, and reading its rows then returns false.
    m_downloads[result.entries] = std::move(rows);
    while (m_downloads.size() > kKeptDownloads)
        m_downloads.erase(m_downloads.begin());
    return Queue(result, false);
}

bool CSteamLeaderboards::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries entries, int index,
                                                       LeaderboardEntry& entry) const
{
    const auto found = m_downloads.find(entries);
    if (found == m_downloads.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return false;
    entry = found->second[index];
    return true;
}

std::string CSteamLeaderboards::GetLeaderboardName(SteamLeaderboardHandle handle) const
{
    const Board* board = BoardOf(handle);
    return board ? board->name : std::string();
}

int CSteamLeaderboards::GetLeaderboardEntryCount(SteamLeaderboardHandle handle) const
{
    const Board* board = BoardOf(handle);
    return board ? static_cast<int>(board->rows.size()) : 0;
}

int CSteamLeaderboards::GetFriendRelationship(SteamUserId user) const
{
    return m_friends.count(user) ? kFriendRelationshipFriend : 0;
}

std::string CSteamLeaderboards::GetFriendPersonaName(SteamUserId user) const
{
    // The player's own name wins, then the friends file, then the first board row with that id,
    // which may hold an older name.
    if (user == m_playerId)
        return m_playerName;
    const auto known = m_friends.find(user);
    if (known != m_friends.end())
        return known->second;
    for (const Board& board : m_boards)
        for (const Row& row : board.rows)
            if (row.user == user)
                return row.name;
    return std::string();
}

CSteamLeaderboards::Board* CSteamLeaderboards::BoardOf(SteamLeaderboardHandle handle)
{
    if (handle == 0 || handle > m_boards.size())
        return nullptr;
    return &m_boards[handle - 1];
}

const CSteamLeaderboards::Board* CSteamLeaderboards::BoardOf(SteamLeaderboardHandle handle) const
{
    if (handle == 0 || handle > m_boards.size())
        return nullptr;
    return &m_boards[handle - 1];
}

void CSteamLeaderboards::SortRows(Board& board)
{
    const bool ascending = board.sort == LEADERBOARD_SORT_ASCENDING;
    // Stability keeps equal scores in their existing order, so a newcomer lands behind those
    // already there. Save writes rows in this order, so ties survive a reload.
    std::stable_sort(board.rows.begin(), board.rows.end(),
                     [ascending](const Row& a, const Row& b)
                     { return ascending ? a.score < b.score : a.score > b.score; });
}

void CSteamLeaderboards::Load()
{
    m_boards.clear();
    // Cleared on each load, so a mended file can be written again after the next SetFolder.
    m_fileRefused = false;
    if (m_folder.empty())
        return;
    const std::string path = m_folder + "/" + kFileName;
    TiXmlDocument doc;
    ReadOutcome read = READ_MISSING;
    const TiXmlElement* root = ReadRoot(path, kMaxFileBytes, "leaderboards", doc, read);
    if (read == READ_MISSING)
        return;
    if (!root)
    {
        // ReadBounded logs overlong and unreadable files itself; this line covers text that was
        // read but is no board file.
        if (read == READ_OK)
            PlatformLogf("Steam stand-in: %s is not a leaderboard file; refused and left as it is",
                         path.c_str());
        m_fileRefused = true;
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("board"); element;
         element = element->NextSiblingElement("board"))
    {
        Board board;
        const char* name = element->Attribute("name");
        // The sort order is required because ranks depend on it and a guess could turn the board
        // upside down.
        if (!name || !*name || element->QueryIntAttribute("sort", &board.sort) != TIXML_SUCCESS ||
            (board.sort != LEADERBOARD_SORT_ASCENDING && board.sort != LEADERBOARD_SORT_DESCENDING))
        {
            PlatformLogf("Steam stand-in: %s has a board without name or sort order; skipped", path.c_str());
            continue;
        }
        board.name = name;
        if (std::any_of(m_boards.begin(), m_boards.end(),
                        [&board](const Board& b) { return b.name == board.name; }))
        {
            PlatformLogf("Steam stand-in: %s names the board \"%s\" twice; the first is kept", path.c_str(),
                         name);
            continue;
        }
        // The result is ignored on purpose: without the attribute, display keeps its numeric
        // default.
        element->QueryIntAttribute("display", &board.display);
        for (const TiXmlElement* entry = element->FirstChildElement("entry"); entry;
             entry = entry->NextSiblingElement("entry"))
        {
            Row row;
            const char* rowName = entry->Attribute("name");
            // One row per user is a rule the upload relies on, since it updates the first row it
            // finds for the player.
            if (!ParseUserId(entry->Attribute("user"), row.user) ||
                entry->QueryIntAttribute("score", &row.score) != TIXML_SUCCESS ||
                std::any_of(board.rows.begin(), board.rows.end(),
                            [&row](const Row& r) { return r.user == row.user; }))
            {
                PlatformLogf("Steam stand-in: %s has a bad or repeated entry on \"%s\"; skipped",
                             path.c_str(), name);
                continue;
            }
            row.name = rowName ? rowName : "";
            board.rows.push_back(row);
        }
        SortRows(board);
        m_boards.push_back(std::move(board));
    }
}

void CSteamLeaderboards::LoadFriends()
{
    m_friends.clear();
    if (m_folder.empty())
        return;
    const std::string path = m_folder + "/" + kFriendsFileName;
    TiXmlDocument doc;
    ReadOutcome read = READ_MISSING;
    const TiXmlElement* root = ReadRoot(path, kMaxFileBytes, "friends", doc, read);
    if (read == READ_MISSING)
        return;
    if (!root)
    {
        if (read == READ_OK)
            PlatformLogf("Steam stand-in: %s is not a friends file; refused", path.c_str());
        // Unlike the board file, a refused friends file needs no flag, because it is never written
        // here. The friends list just stays empty.
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("friend"); element;
         element = element->NextSiblingElement("friend"))
    {
        SteamUserId id = 0;
        const char* name = element->Attribute("name");
        if (!ParseUserId(element->Attribute("id"), id) || !name)
        {
            PlatformLogf("Steam stand-in: %s has a friend without id or name; skipped", path.c_str());
            continue;
        }
        // When an id is listed twice, the later name replaces the earlier one.
        m_friends[id] = name;
    }
}

bool CSteamLeaderboards::Save()
{
    // Without a folder, memory is the only store, so this counts as success and uploads are not
    // undone.
    if (m_folder.empty())
        return true;
    if (m_fileRefused)
    {
        PlatformLogf("Steam stand-in: %s/%s was refused at load; not written over", m_folder.c_str(),
                     kFileName);
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("leaderboards");
    // LinkEndChild hands ownership to the parent, so doc frees the whole tree and nothing here is
    // deleted by hand.
    doc.LinkEndChild(root);
    for (const Board& board : m_boards)
    {
        TiXmlElement* element = new TiXmlElement("board");
        element->SetAttribute("name", board.name);
        element->SetAttribute("sort", board.sort);
        element->SetAttribute("display", board.display);
        for (const Row& row : board.rows)
        {
            TiXmlElement* entry = new TiXmlElement("entry");
            // Written as text because TinyXML's integer attribute takes an int, which cannot hold
            // a 64-bit id.
            entry->SetAttribute("user", std::to_string(row.user));
            entry->SetAttribute("name", row.name);
            entry->SetAttribute("score", row.score);
            element->LinkEndChild(entry);
        }
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return WriteFileAtomically(m_folder + "/" + kFileName, printer.Str());
}
