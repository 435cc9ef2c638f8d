/*
 * Plays the part of the Steam client locally, with statistics and achievements read from XML files
 * in the save folder. Init finds the folder, sets up cloud storage and leaderboards and loads the
 * achievements. Statistics are read later, when RunCallbacks answers a RequestCurrentStats, and
 * listeners are called from there too. An empty m_folder means that both are kept in memory only.
 */
#include "platform/SteamClient.h"

#include "platform/AtomicFile.h"
#include "platform/PlatformLog.h"
#include "platform/UserFolders.h"
#include "platform/XmlText.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <tinyxml.h>

namespace
{
const char* const kFailureVariable = "KRELVANE_STEAM_FAIL";
const char* const kStatsFile = "stats.xml";
const char* const kCloudFolder = "cloud";
const char* const kAchievementsFile = "achievements.xml";
constexpr size_t kMaxAchievementNameBytes = 128;

std::string PersonaName()
{
    const char* user = getenv("USER");
    return (user && *user) ? std::string(user) : std::string("Player");
}

// The permitted characters need no escaping in XML, which lets StoreStats paste names straight
// into its text. "LEVEL_01" passes; "LEVEL 01" and an empty name do not.
bool IsAchievementName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxAchievementNameBytes)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    text.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t count = 0;
    // A count of zero means either the end of the file or an error; ferror tells them apart. After
    // an error, text still holds what was read before it.
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    const bool read = !ferror(file);
    fclose(file);
    return read;
}
} // namespace

CSteamClient& CSteamClient::GetInstance()
{
    // Never deleted, so the reference stays valid while other static objects are destroyed at
    // exit.
    static CSteamClient* instance = new CSteamClient();
    return *instance;
}

unsigned CSteamClient::FailuresFromEnvironment()
{
    const char* text = getenv(kFailureVariable);
    if (!text)
        return STEAM_FAIL_NONE;
    unsigned mask = STEAM_FAIL_NONE;
    std::stringstream list(text);
    std::string item;
    // Items are compared exactly and unknown ones ignored: "init,stats" sets both bits, but "init,
    // stats" sets only the first, because the space stays part of the second item.
    while (std::getline(list, item, ','))
    {
        if (item == "init")
            mask |= STEAM_FAIL_INIT;
        else if (item == "stats")
            mask |= STEAM_FAIL_STATS;
    }
    return mask;
}

bool CSteamClient::Init()
{
    // Added to the mask, so failures injected before Init stay in force.
    m_injected |= FailuresFromEnvironment();
    if (m_injected & STEAM_FAIL_INIT)
        return false;
    // Without a user folder (no HOME, no XDG_DATA_HOME) the game still runs
    // from its own folder: the stand-in starts without stored statistics or
    // cloud storage rather than refusing, which would end the run at once.
    m_folder = GetSaveFolder().string();
    if (m_folder.empty())
        PlatformLog("Steam stand-in: no user folder, statistics and cloud storage are off");
    else
        m_remoteStorage.SetFolder(m_folder + "/" + kCloudFolder);
    m_leaderboards.SetPlayer(kLocalPlayerId, PersonaName());
    m_leaderboards.SetFolder(m_folder);
    // Needs m_folder, so it must follow the folder lookup above.
    LoadAchievements();
    m_initialized = true;
    return true;
}

// Drops a request still waiting for its answer; loaded statistics, achievements and listeners
// stay.
void CSteamClient::Shutdown()
{
    m_initialized = false;
    m_statsRequested = false;
}

bool CSteamClient::RequestCurrentStats()
{
    if (!m_initialized || (m_injected & STEAM_FAIL_STATS))
        return false;
    // Only noted here: the next RunCallbacks reads the file and tells the listeners. Several
    // requests before then get one answer.
    m_statsRequested = true;
    return true;
}

void CSteamClient::RunCallbacks()
{
    if (!m_initialized)
        return;
    m_leaderboards.RunCallbacks();
    // The queue is emptied before a listener runs, so a notice queued by a listener waits for the
    // next call. The clear is needed because a moved-from vector has no guaranteed content.
    const std::vector<bool> notices = std::move(m_overlayNotices);
    m_overlayNotices.clear();
    for (bool active : notices)
    {
        // Copied anew for each notice: a listener added during one notice hears the next, and the
        // loop's iterators stay valid.
        const std::vector<OverlayListener> listeners = m_overlayListeners;
        for (const OverlayListener& listener : listeners)
            listener(active);
    }
    if (!m_statsRequested)
        return;
    // Cleared before the listeners run, so a listener may request again and gets its answer on the
    // next call.
    m_statsRequested = false;
    const bool succeeded = LoadStats();
    // A listener may add listeners; walk a copy.
    const std::vector<StatsReceivedListener> listeners = m_statsListeners;
    for (const StatsReceivedListener& listener : listeners)
        listener(succeeded);
}

void CSteamClient::AddStatsReceivedListener(StatsReceivedListener listener)
{
    m_statsListeners.push_back(std::move(listener));
}

// Leaves value untouched when the name is unknown.
bool CSteamClient::GetStat(const std::string& name, int& value) const
{
    const auto found = m_stats.find(name);
    if (found == m_stats.end())
        return false;
    value = found->second;
    return true;
}

// Returns false only for a file that was read but is malformed; the statistics already in memory
// then stay as they were.
bool CSteamClient::LoadStats()
{
    if (m_folder.empty())
    {
        m_stats.clear();
        return true;
    }
    const std::string path = m_folder + "/" + kStatsFile;
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        // A player who has never played has no statistics yet.
        m_stats.clear();
        return true;
    }
    TiXmlDocument doc;
    const bool parsed = ParseXmlText(text.c_str(), doc);
    const TiXmlElement* root = parsed ? doc.RootElement() : nullptr;
    if (!root || root->ValueStr() != "stats")
    {
        PlatformLogf("Steam stand-in: %s is not a statistics file", path.c_str());
        return false;
    }
    // Filled aside and swapped in at the end, so an entry that fails halfway cannot leave a
    // partial set. If a name occurs twice, the later value wins.
    std::map<std::string, int> stats;
    for (const TiXmlElement* stat = root->FirstChildElement("stat"); stat;
         stat = stat->NextSiblingElement("stat"))
    {
        const char* name = stat->Attribute("name");
        int value = 0;
        if (!name || stat->QueryIntAttribute("value", &value) != TIXML_SUCCESS)
        {
            PlatformLogf("Steam stand-in: %s has a statistic without name or integer value", path.c_str());
            return false;
        }
        stats[name] = value;
    }
    m_stats.swap(stats);
    return true;
}

// More lenient than LoadStats about single entries: one with a bad name is skipped and the rest
// still load. A file refused as a whole sets m_achievementFileRefused, which keeps StoreStats from
// replacing it.
void CSteamClient::LoadAchievements()
{
    m_achievements.clear();
    m_achievementFileRefused = false;
    if (m_folder.empty())
        return;
    const std::string path = m_folder + "/" + kAchievementsFile;
    std::string text;
    if (!ReadWholeFile(path, text))
        return; // nothing earned yet
    TiXmlDocument doc;
    const TiXmlElement* root = nullptr;
    // An oversized file is not parsed, so root stays null and the refusal below applies to it as
    // well. The size test there prevents a second log line for the same file.
    if (text.size() > kMaxAchievementFileBytes)
        PlatformLogf("Steam stand-in: %s is longer than %zu bytes; refused and left as it is", path.c_str(),
                     kMaxAchievementFileBytes);
    else if (ParseXmlText(text.c_str(), doc))
        root = doc.RootElement();
    if (!root || root->ValueStr() != "achievements")
    {
        if (text.size() <= kMaxAchievementFileBytes)
            PlatformLogf("Steam stand-in: %s is not an achievement file; refused and left as it is", path.c_str());
        m_achievementFileRefused = true;
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("achievement"); element;
         element = element->NextSiblingElement("achievement"))
    {
        const char* name = element->Attribute("name");
        if (!name || !IsAchievementName(name))
        {
            PlatformLogf("Steam stand-in: %s has an achievement without a usable name; skipped", path.c_str());
            continue;
        }
        m_achievements.insert(name);
    }
}

bool CSteamClient::SetAchievement(const std::string& name)
{
    if (!IsAchievementName(name))
        return false;
    // Changes memory only; StoreStats writes the file.
    m_achievements.insert(name);
    return true;
}

// Writes the whole achievement set anew each time, not just the latest name. Statistics are not
// part of it.
bool CSteamClient::StoreStats()
{
    if (m_injected & STEAM_FAIL_STORE)
        return false;
    // Before Init (test programs) or without a user folder, the run keeps
    // them in memory only, as it does its statistics.
    if (m_folder.empty())
        return true;
    const std::string path = m_folder + "/" + kAchievementsFile;
    if (m_achievementFileRefused)
    {
        PlatformLogf("Steam stand-in: %s was refused at start; not written over", path.c_str());
        return false;
    }
    std::string text = "<achievements>\n";
    for (const std::string& name : m_achievements)
        text += "    <achievement name=\"" + name + "\"/>\n";
    text += "</achievements>\n";
    return WriteFileAtomically(path, text);
}

// Works on memory alone: the achievement file keeps its entries until the next StoreStats, and the
// next answered request reads the statistics file again.
bool CSteamClient::ResetAllStats(bool achievementsToo)
{
    m_stats.clear();
    if (achievementsToo)
        m_achievements.clear();
    return true;
}

void CSteamClient::AddOverlayListener(OverlayListener listener)
{
    m_overlayListeners.push_back(std::move(listener));
}

uint32_t CSteamClient::GetServerRealTime() const
{
    // Zero means that no fixed time is set, so the system clock is used.
    if (m_fixedServerTime != 0)
        return m_fixedServerTime;
    return static_cast<uint32_t>(time(nullptr));
}
