/*
 * Delivers notifications to the subscribers registered for their type and translates between types
 * and their text names. The table maps each type to a list of shared entries, and a post works on
 * a snapshot of that list. Removing a subscriber therefore does two things: it takes the entry out
 * of the table and clears its active flag, which a post still under way checks before each call.
 * This lets handlers subscribe, unsubscribe or clear the center while they are being notified.
 */
#include "world/NotificationCenter.h"

#include "world/NotificationSubscriber.h"

namespace
{
// Level scripts and trigger files name the types by these texts, misspelling
// of the berserk signal included: never rename.
const char* const kTypeNames[] = {"NT_NONE",
                                  "NT_BEGIN_GAME",
                                  "NT_GAME_OVER",
                                  "NT_MAP_SCROLL",
                                  "NT_MAP_ZOOM",
                                  "NT_RADIAL_MENU_ACTIVATED",
                                  "NT_ENTITY_SELECTION",
                                  "NT_ENTITY_BOX_SELECTION",
                                  "NT_ENTITY_MOVE_COMMAND",
                                  "NT_ENTITY_ASSAULT_COMMAND",
                                  "NT_ENTITY_ATTACK_COMMAND",
                                  "NT_ENTITY_GRENADE_COMMAND",
                                  "NT_ENTITY_ACTIVATE_COMMAND",
                                  "NT_ENTITY_AGGRO",
                                  "NT_ENTITY_DESTROYED",
                                  "NT_POINT_LOST",
                                  "NT_POINT_CAPTURED",
                                  "NT_CAPTURE_RECORD",
                                  "NT_ALL_POINTS_CAPTURED",
                                  "NT_ALL_POINTS_LOST",
                                  "NT_ENTITY_REBUILD_STARTED",
                                  "NT_ENTITY_BUILD_ORDERED",
                                  "NT_ENTITY_BUILD_STARTED",
                                  "NT_ENTITY_BUILD_FINISHED",
                                  "NT_ENTITY_UPGRADE",
                                  "NT_ENTITY_RECYCLED",
                                  "NT_WEAPON_RECYCLED",
                                  "NT_RADIAL_MOVE_FINISHED",
                                  "NT_DEPLOY_HWA",
                                  "NT_CHEM_STRIKE",
                                  "NT_GRENADE_TOSSED",
                                  "NT_POWERUP_TOWED",
                                  "NT_POWERUP_CAPTURED",
                                  "NT_ALIEN_STRUCTURE_SPAWNED",
                                  "NT_TECH_RESEARCHED",
                                  "NT_TECH_RECYCLED",
                                  "NT_MUTATION_EVOLVED",
                                  "NT_MUTATION_DEACTIVATED",
                                  "NT_MARINE_RESPAWNED",
                                  "NT_MARINE_SPAWNED",
                                  "NT_MARINE_DESPAWNED",
                                  "NT_TRACKER_THRESHOLD",
                                  "NT_CHOPPER_DELIVERY",
                                  "NT_CHOPPER_STRIKE_ORDER",
                                  "NT_ALIEN_BESERK_SIGNAL",
                                  "NT_ALIEN_HIVE_KILLED"};
constexpr int kTypeCount = static_cast<int>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));
// Checks the count only: two names in swapped places would still compile and give wrong
// translations.
static_assert(kTypeCount == NT_ALIEN_HIVE_KILLED + 1, "every notification type needs its name");
} // namespace

// Detaching here keeps subscribers that outlive the center from holding a pointer to it.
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
    // A moved-from map is valid but its content is unspecified; the clear makes it surely empty.
    m_entries.clear();
    for (auto& typeEntries : entries)
    {
        for (const EntryPtr& entry : typeEntries.second)
        {
            // A post under way may hold this entry in its snapshot; the flag stops it from calling
            // the subscriber.
            entry->active = false;
            // A subscriber attached to another center keeps that one. One listed under several
            // types is met repeatedly, which does no harm.
            if (entry->subscriber->m_center == this)
                entry->subscriber->m_center = nullptr;
        }
    }
}

// Null is ignored. Duplicates are not filtered: a subscriber added twice for one type is called
// twice per post.
void CNotificationCenter::AddSubscriber(NotificationType type, CNotificationSubscriber* subscriber)
{
    if (subscriber)
        m_entries[type].push_back(std::make_shared<Entry>(Entry{subscriber, true}));
}

// Removes the subscriber from all types at once, duplicates included. Its own m_center is left
// alone, unlike in DetachAll.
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
                // The index stays put, because the next entry has moved into this place.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            else
                ++i;
        }
        // Drops types without subscribers, so PostNotification returns early for them.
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
    // A subscriber added by a handler is not in the snapshot and first hears the next post of this
    // type.
    for (const EntryPtr& entry : snapshot)
    {
        if (!entry->active)
            continue;
        // Each subscriber gets its own copies: the poster's strings may be
        // members that an earlier handler changed.
        const std::string first = text;
        const std::string second = text2;
        // The position is passed on as the same pointer, so it must stay valid until the last
        // handler returns, and it may be null.
        entry->subscriber->OnNotification(type, first, position, second);
    }
}

// Counts entries, so a subscriber added twice counts as two.
int CNotificationCenter::GetSubscriberCount(NotificationType type) const
{
    const auto found = m_entries.find(type);
    return found == m_entries.end() ? 0 : static_cast<int>(found->second.size());
}

const char* NotificationTypeName(int type)
{
    // Takes an int so that numbers outside the enum can be asked for too, without reading past the
    // table.
    if (type < 0 || type >= kTypeCount)
        return "Unknown";
    return kTypeNames[type];
}

NotificationType ParseNotificationType(const std::string& name)
{
    // Only ASCII letters are raised, independent of the locale: "nt_game_over" becomes
    // "NT_GAME_OVER" and gives 2.
    std::string upper = name;
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (int i = 0; i < kTypeCount; ++i)
    {
        if (upper == kTypeNames[i])
            return static_cast<NotificationType>(i);
    }
    // Unknown text and "NT_NONE" itself give the same result, so a caller cannot tell them apart.
    return NT_NONE;
}
