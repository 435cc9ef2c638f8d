#pragma once

#include "script/NotificationType.h"

#include <string>

class CNotificationCenter;
struct vect2f;

// Mixed into whatever wants game events: the world, marines, mission factors,
// the Lua delegates of level scripts. It leaves the bus as a whole, never one
// type at a time, and always when it is destroyed, so a centre never keeps a
// pointer to a dead subscriber.
class CNotificationSubscriber
{
public:
    CNotificationSubscriber() = default;
    virtual ~CNotificationSubscriber();
    CNotificationSubscriber(const CNotificationSubscriber&) = delete;
    CNotificationSubscriber& operator=(const CNotificationSubscriber&) = delete;

    // position may be null and is only valid during the call: copy it to keep it.
    virtual void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                                const std::string& text2) = 0;

    // Adds one entry (type, this): subscribing twice to a type delivers twice.
    // A subscriber belongs to one centre: subscribing to another one first
    // leaves the old one, which could otherwise keep a pointer to us after we
    // die.
    void Subscribe(CNotificationCenter* center, NotificationType type);
    // Leaves the centre (every type) and forgets it.
    void UnsubscribeAll();
    // Null before the first subscription and after the centre was cleared or destroyed.
    CNotificationCenter* GetNotificationCenter() const { return m_center; }

private:
    friend class CNotificationCenter;
    CNotificationCenter* m_center = nullptr;
};
