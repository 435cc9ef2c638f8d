#pragma once

#include "online/MissionEventReporter.h"

#include <vector>

// Keeps every mission event the world reports, in order.
class CFakeEventReporter : public IMissionEventReporter
{
public:
    void ReportEvent(const MissionEvent& event) override { events.push_back(event); }
    // The events' types, in order.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const MissionEvent& event : events)
            types.push_back(event.type);
        return types;
    }
    std::vector<MissionEvent> events;
};
