#pragma once

#include "world/core/NotificationSubscriber.h"

class LuaNotificationDelegate;

// Puts one event subscription of a level script on the world's bus: each
// notification it hears goes to the script's delegate. One per delegate, so
// a delegate leaves the bus as a whole when the script drops it.
class CLuaEventSubscriber : public CNotificationSubscriber
{
public:
    explicit CLuaEventSubscriber(LuaNotificationDelegate& delegate) : m_delegate(delegate) {}

    // A notification without a position reaches the script with (0, 0).
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;
    const LuaNotificationDelegate* GetDelegate() const { return &m_delegate; }

private:
    LuaNotificationDelegate& m_delegate;
};
