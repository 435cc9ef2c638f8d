#pragma once

#include <set>
#include <string>

// The player's achievements, as level scripts set them. A stand-in until the
// online services keep them: it remembers what was set for this run of the
// game and stores nothing. Main thread (and the level-loading thread while a
// level is built); no lock.
class SteamAchievements
{
public:
    static SteamAchievements& GetInstance();

    // Sets the named achievement; false for an empty name.
    bool SetAchievement(const std::string& name);
    // Clears every achievement. Not offered to level scripts: a level must not
    // take away what the player earned elsewhere.
    bool ResetAchievements();
    bool GetIsAchieved(const std::string& name) const { return m_achieved.count(name) != 0; }

private:
    std::set<std::string> m_achieved;
};
