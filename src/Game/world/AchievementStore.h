#pragma once

// The platform's achievements as the world's debug actions reach them.
class IAchievementStore
{
public:
    virtual ~IAchievementStore() = default;
    // Clears every achievement the player has earned; true on success.
    virtual bool ResetAchievements() = 0;
};
