#include "script/NotificationNames.h"

#include "world/NotificationType.h"

#include <cctype>
#include <iterator>

namespace
{
// Indexed by the type's number; scripts and replays know these numbers.
const char* const kNames[] = {
    "NT_NONE",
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
    "NT_ALIEN_HIVE_KILLED",
};
const int kNameCount = static_cast<int>(std::size(kNames));
static_assert(std::size(kNames) == NT_ALIEN_HIVE_KILLED + 1, "one name for every notification type");

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}
} // namespace

const char* GetNotificationTypeName(int type)
{
    return type >= 0 && type < kNameCount ? kNames[type] : "Unknown";
}

int FindNotificationType(const std::string& name)
{
    for (int type = 0; type < kNameCount; ++type)
    {
        if (EqualNoCase(name, kNames[type]))
            return type;
    }
    return -1;
}
