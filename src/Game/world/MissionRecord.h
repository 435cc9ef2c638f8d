#pragma once

#include "world/EHandle.h"

#include <cstdint>
#include <string>

// What the world keeps about the mission being played for its reports and a
// few game rules: the ids that name this run in event reports, the delayed
// start report, the last group selection, and the marine reinforcement state.
class CMissionRecord
{
public:
    static constexpr int kStartReportPeriodMs = 5000;

    CMissionRecord();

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
    // The start of a mission is reported once it has run this long, so that
    // quick restarts do not count as games; a world torn down earlier reports
    // it at teardown.
    int m_startReportPeriod = kStartReportPeriodMs;
    int m_startReportCountdown = kStartReportPeriodMs;
    // Build points of the next marine; "StartingMarineCostBP".
    int m_marineCostBP;
    EHandle<> m_reinforcementChopper;
    int m_reinforcementAmmoSpent = 0;
};
