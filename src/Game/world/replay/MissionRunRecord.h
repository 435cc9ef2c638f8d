#pragma once

#include <string>

// What the world keeps about the mission being played: the ids that name this
// run in its event reports and the player's last group selection.
class CMissionRunRecord
{
public:
    // A version-4 random UUID in the 36-character lower-case form. Drawn from
    // the system's entropy, never from the simulation generator, so that a
    // replay draws the same simulation numbers as its recording.
    static std::string MakeGameId();

    struct GroupSelect
    {
        int group = -1;
        int gameTime = 0;
    };
    GroupSelect m_lastGroupSelect;
    std::string m_seedText;
    std::string m_gameId;
};
