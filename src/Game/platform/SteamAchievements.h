#pragma once

#include <string>

class CSteamClient;

// The game's one access point to the player's achievements and to whether
// the overlay is open; level scripts reach it as the Lua global
// "SteamAchievements". Created on first use, after the Steam client's Init,
// and never destroyed. Main thread (and the level-loading thread while a
// level is built); no lock.
class SteamAchievements
{
public:
    static SteamAchievements& GetInstance();
    // Listens to the client's overlay notices from now on.
    explicit SteamAchievements(CSteamClient& client);

    // Asks for the player's statistics; false when the client refuses.
    bool RequestCurrentStats();
    // Sets the named achievement and stores it at once: true only when both
    // were accepted. A refused name stores nothing.
    bool SetAchievement(const std::string& name);
    // Clears every statistic and achievement, without storing. Not offered to
    // level scripts: a level must not take away what the player earned elsewhere.
    bool ResetAchievements();
    bool GetIsAchieved(const std::string& name) const;
    // The world stands still while it is true.
    bool IsOverlayActive() const { return m_overlayActive; }

private:
    void OnUserStatsReceived(bool succeeded);
    void OnGameOverlayActivated(bool active) { m_overlayActive = active; }

    CSteamClient& m_client;
    bool m_overlayActive = false;
};
