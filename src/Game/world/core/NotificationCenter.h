#pragma once

#include "script/NotificationType.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNotificationSubscriber;
struct vect2f;

// The bus of a level's game events: one per world. Posting is synchronous and
// delivers to the subscribers of the type oldest first; a handler may post in
// turn, and that post is delivered completely before the outer one goes on.
//
// Delivery runs over a snapshot of the type's entries, so a handler may
// subscribe, unsubscribe or destroy subscribers while a post runs: one that
// has left is not called again, one that joined hears the next post only.
// Clear and the destructor detach every subscriber, so none keeps a pointer
// to a bus that is gone.
//
// No lock: posting, subscribing and removing stay on one thread.
class CNotificationCenter
{
public:
    CNotificationCenter() = default;
    ~CNotificationCenter();
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;

    // Drops every entry and detaches their subscribers.
    void Clear();
    // position may be null; it is only valid during the call.
    void PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                          const std::string& text2);
    // Removes every entry of the subscriber, whatever its type.
    void RemoveSubscriber(CNotificationSubscriber* subscriber);
    // CNotificationSubscriber::Subscribe calls this.
    void AddSubscriber(NotificationType type, CNotificationSubscriber* subscriber);
    // Entries of one type (a subscriber subscribed twice counts twice).
    int GetSubscriberCount(NotificationType type) const;

private:
    struct Entry
    {
        CNotificationSubscriber* subscriber;
        bool active;
    };
    // Shared with the snapshots of running posts, which see 'active' drop
    // when the subscriber leaves mid-post.
    using EntryPtr = std::shared_ptr<Entry>;

    void DetachAll();

    std::unordered_map<int, std::vector<EntryPtr>> m_entries;
};
