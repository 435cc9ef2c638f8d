#pragma once

#include "script/NotificationType.h"

#include <string>

struct vect2f;

// Where the world's posts go: the notification bus delivers them to its
// subscribers. The world and its entities post through
// CGameWorld::PostNotification, which forwards here when a sink is attached.
class INotificationSink
{
public:
    virtual ~INotificationSink() = default;
    // position may be null; it is only valid during the call.
    virtual void PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                                  const std::string& text2) = 0;
};
