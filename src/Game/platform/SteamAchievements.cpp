#include "platform/SteamAchievements.h"

#include "platform/PlatformLog.h"

SteamAchievements& SteamAchievements::GetInstance()
{
    static SteamAchievements instance;
    return instance;
}

bool SteamAchievements::SetAchievement(const std::string& name)
{
    if (name.empty())
    {
        PlatformLog("SteamAchievements: an achievement without a name was not set");
        return false;
    }
    m_achieved.insert(name);
    return true;
}

bool SteamAchievements::ResetAchievements()
{
    m_achieved.clear();
    return true;
}
