/*
 * Forwards achievement calls to the Steam client and keeps one piece of state itself, the overlay
 * flag. That flag follows the notices the client hands out in its RunCallbacks.
 */
#include "platform/SteamAchievements.h"

#include "platform/SteamClient.h"

SteamAchievements& SteamAchievements::GetInstance()
{
    static SteamAchievements* instance = new SteamAchievements(CSteamClient::GetInstance());
    return *instance;
}

SteamAchievements::SteamAchievements(CSteamClient& client) : m_client(client)
{
    // The client keeps these lambdas and they hold this, so the object must live as long as the
    // client runs callbacks.
    m_client.AddStatsReceivedListener([this](bool succeeded) { OnUserStatsReceived(succeeded); });
    m_client.AddOverlayListener([this](bool active) { OnGameOverlayActivated(active); });
}

bool SteamAchievements::RequestCurrentStats()
{
    return m_client.RequestCurrentStats();
}

bool SteamAchievements::SetAchievement(const std::string& name)
{
    // When the store fails after this succeeded, the name stays set in the client's memory and a
    // later store can write it.
    if (!m_client.SetAchievement(name))
        return false;
    return m_client.StoreStats();
}

bool SteamAchievements::ResetAchievements()
{
    return m_client.ResetAllStats(true);
}

bool SteamAchievements::GetIsAchieved(const std::string& name) const
{
    return m_client.GetAchievement(name);
}

void SteamAchievements::OnUserStatsReceived(bool)
{
    // The game does not wait for the statistics.
}
