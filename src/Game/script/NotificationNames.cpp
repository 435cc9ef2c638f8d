/*
 * Converts notification types between their numbers and the texts scripts use, through one table
 * in which a name's position is its type's number. One direction indexes the table, the other
 * searches it from the start. LuaNotificationDelegate takes the type name it hands to OnEvent, and
 * the one in its log lines, from here.
 */
#include "script/NotificationNames.h"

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
// Checks the count only: with 46 names the last type must be 45. Two names swapped in the table
// would still compile and hand scripts the wrong text, so the order must follow the enum.
static_assert(kTypeCount == NT_ALIEN_HIVE_KILLED + 1, "every notification type needs its name");
} // namespace

// The result is never null and points to static text, so callers may pass it straight to Lua or a
// "%s" and must not free it.
const char* NotificationTypeName(int type)
{
    // Checked first because type is a plain int: -1 or 46 would read outside the table.
    if (type < 0 || type >= kTypeCount)
        return "Unknown";
    return kTypeNames[type];
}

// Ignores ASCII case: "nt_game_over" becomes "NT_GAME_OVER" and gives type 2.
NotificationType ParseNotificationType(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
    {
        // Only a to z change; underscores and other bytes stay as they are, whatever the locale.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    for (int i = 0; i < kTypeCount; ++i)
    {
        // The whole text must match, so a stray space makes a name unknown.
        if (upper == kTypeNames[i])
            return static_cast<NotificationType>(i);
    }
    // An unknown or empty name gives the same result as "NT_NONE" itself; the caller cannot tell
    // them apart.
    return NT_NONE;
}
