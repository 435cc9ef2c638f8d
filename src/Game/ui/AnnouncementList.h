#pragma once

#include <string>

// The HUD's "AnnouncementList" widget as the world drives it; the widget
// class implements it beside CUIElement.
class IAnnouncementList
{
public:
    virtual ~IAnnouncementList() = default;
    // Queues a line; false when the list refuses it.
    virtual bool AddLine(const std::string& text) = 0;
    // Drops the queued lines, keeping the one on show.
    virtual void FlushQueue() = 0;
    // A line is moving across or waiting: the end of a mission waits for it.
    virtual bool HasPending() const = 0;
};
