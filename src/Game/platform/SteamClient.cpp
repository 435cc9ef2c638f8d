#include "platform/SteamClient.h"

#include "platform/PlatformLog.h"
#include "platform/UserFolders.h"
#include "platform/XmlText.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tinyxml.h>

namespace
{
const char* const kFailureVariable = "KRELVANE_STEAM_FAIL";
const char* const kStatsFile = "stats.xml";
const char* const kCloudFolder = "cloud";

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    text.clear();
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    const bool read = !ferror(file);
    fclose(file);
    return read;
}
} // namespace

CSteamClient& CSteamClient::GetInstance()
{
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
    m_initialized = true;
    return true;
}

void CSteamClient::Shutdown()
{
    m_initialized = false;
    m_statsRequested = false;
}

bool CSteamClient::RequestCurrentStats()
{
    if (!m_initialized || (m_injected & STEAM_FAIL_STATS))
        return false;
    m_statsRequested = true;
    return true;
}

void CSteamClient::RunCallbacks()
{
    if (!m_initialized || !m_statsRequested)
        return;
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

bool CSteamClient::GetStat(const std::string& name, int& value) const
{
    const auto found = m_stats.find(name);
    if (found == m_stats.end())
        return false;
    value = found->second;
    return true;
}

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
