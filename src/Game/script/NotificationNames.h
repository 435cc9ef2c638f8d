#pragma once

#include "script/NotificationType.h"

#include <string>

// The text names of the notification types, one table for the bus, the
// trigger files and the level scripts ("NT_POINT_CAPTURED" for 16): the names
// a script subscribes with and the name its OnEvent receives.

// "NT_..." for 0 to 45, "Unknown" for any other number.
const char* NotificationTypeName(int type);
// The number of the name, compared in ASCII upper case as a whole; 0 (NT_NONE)
// when none matches.
NotificationType ParseNotificationType(const std::string& name);
