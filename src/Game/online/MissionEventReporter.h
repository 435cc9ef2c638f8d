#pragma once

#include <string>
#include <vector>

// The kinds of mission event the world reports.
enum MissionEventType
{
    MET_START = 1,
    MET_END = 2, // left before it was over
    MET_WON = 3,
    MET_LOST = 4,
};

// One mission event as the online event reporter sends it.
struct MissionEvent
{
    int type = 0;
    std::vector<int> mutations; // ids of the mutations applied
    std::string missionName;
    int mostPointsHeld = 0;
    int pointsHeld = 0;
    int simTimeMs = 0;
    std::string seedText;
    std::string gameId;
    std::string levelFile;
    std::string profileId;
    std::string flags;       // CGameWorld::GetReportFlags
    std::string mutationIds; // the mutation manager's id list
};

// Where the world sends its mission events (the online services' event
// reporter in the game). Not owned by the world.
class IMissionEventReporter
{
public:
    virtual ~IMissionEventReporter() = default;
    virtual void ReportEvent(const MissionEvent& event) = 0;
};
