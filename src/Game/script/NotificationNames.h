#pragma once

#include <string>

// The text names of the notification types as level scripts see them
// ("NT_POINT_CAPTURED" for 16): the names a script subscribes with and the
// name its OnEvent receives.

// "Unknown" for a number that names no type.
const char* GetNotificationTypeName(int type);
// The type of a name compared without regard to case; -1 for no such name.
int FindNotificationType(const std::string& name);
