#include "world/core/NotificationCenter.h"

#include "world/core/NotificationSubscriber.h"

CNotificationCenter::~CNotificationCenter()
{
    DetachAll();
}

void CNotificationCenter::Clear()
{
    DetachAll();
}

void CNotificationCenter::DetachAll()
{
    // Take the table first: a subscriber's pointer is dropped only when it
    // still names us, and nothing below may reach a half-cleared table.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& typeEntries : entries)
    {
        for (const EntryPtr& entry : typeEntries.second)
        {
            entry->active = false;
            if (entry->subscriber->m_center == this)
                entry->subscriber->m_center = nullptr;
        }
    }
}

void CNotificationCenter::AddSubscriber(NotificationType type, CNotificationSubscriber* subscriber)
{
    if (subscriber)
        m_entries[type].push_back(std::make_shared<Entry>(Entry{subscriber, true}));
}

void CNotificationCenter::RemoveSubscriber(CNotificationSubscriber* subscriber)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        auto& list = it->second;
        for (size_t i = 0; i < list.size();)
        {
            if (list[i]->subscriber == subscriber)
            {
                list[i]->active = false;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else
                ++i;
        }
        it = list.empty() ? m_entries.erase(it) : std::next(it);
    }
}

void CNotificationCenter::PostNotification(NotificationType type, const std::string& text,
                                           const vect2f* position, const std::string& text2)
{
    const auto found = m_entries.find(type);
    if (found == m_entries.end())
        return;
    // The snapshot keeps the order of the post while handlers change the
    // table; an entry's 'active' tells whether its subscriber is still there.
    const std::vector<EntryPtr> snapshot = found->second;
    for (const EntryPtr& entry : snapshot)
    {
        if (!entry->active)
            continue;
        // Each subscriber gets its own copies: the poster's strings may be
        // members that an earlier handler changed.
        const std::string first = text;
        const std::string second = text2;
        entry->subscriber->OnNotification(type, first, position, second);
    }
}

int CNotificationCenter::GetSubscriberCount(NotificationType type) const
{
    const auto found = m_entries.find(type);
    return found == m_entries.end() ? 0 : static_cast<int>(found->second.size());
}
