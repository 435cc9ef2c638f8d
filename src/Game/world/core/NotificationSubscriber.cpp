/*
 * Ties a subscriber to one bus at a time through m_center, so leaving or dying can take all its
 * entries out of that bus.
 */
#include "world/core/NotificationSubscriber.h"

#include "world/core/NotificationCenter.h"

CNotificationSubscriber::~CNotificationSubscriber()
{
    UnsubscribeAll();
}

void CNotificationSubscriber::Subscribe(CNotificationCenter* center, NotificationType type)
{
    if (!center)
        return;
    // Another type on the same centre skips this and keeps the earlier entries.
    if (m_center && m_center != center)
        UnsubscribeAll();
    m_center = center;
    center->AddSubscriber(type, this);
}

void CNotificationSubscriber::UnsubscribeAll()
{
    if (m_center)
        m_center->RemoveSubscriber(this);
    m_center = nullptr;
}
