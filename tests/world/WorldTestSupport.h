#pragma once

// Small helpers for the world's tests: a plain entity, a recorder of what
// the world's bus carries and a target filter that records its offers.

#include "engine/Vect2f.h"
#include "support/TestEntity.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"
#include "world/core/RoleIndex.h"

#include <map>
#include <string>
#include <vector>

// What a capture point does as it joins the world: it is listed as a point,
// and as held while the marines hold it.
inline void RegisterCapturePoint(IEntityWorld& world, CEntity* point, bool heldByMarines)
{
    world.GetRoles().Register(ER_CAPTURE_POINT, point);
    if (heldByMarines)
        world.GetRoles().Register(ER_HELD_POINT, point);
}

struct Notice
{
    NotificationType type;
    std::string text;
    bool hasPosition;
    vect2f position;
    std::string text2;
};

// Hears every type posted on a world's bus, in the order of posting.
class CRecordingNotifications : public CNotificationSubscriber
{
public:
    void Listen(IEntityWorld& world)
    {
        for (int type = NT_NONE + 1; type <= NT_ALIEN_HIVE_KILLED; ++type)
            Subscribe(world.GetNotificationCenter(), static_cast<NotificationType>(type));
    }
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override
    {
        notices.push_back({type, text, position != nullptr, position ? *position : vect2f(), text2});
    }
    // The types heard, in order.
    std::vector<NotificationType> Types() const
    {
        std::vector<NotificationType> types;
        for (const Notice& notice : notices)
            types.push_back(notice.type);
        return types;
    }
    std::vector<Notice> notices;
};
