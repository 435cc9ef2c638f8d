#pragma once

#include "online/EventReporter.h"

#include <vector>

// Keeps every mission event the world reports, in order.
class CFakeEventReporter : public IEventReporter
{
public:
    void ReportEvent(const EventReport& event) override { events.push_back(event); }
    // The events' types, in order.
    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const EventReport& event : events)
            types.push_back(event.eventType);
        return types;
    }
    std::vector<EventReport> events;
};
