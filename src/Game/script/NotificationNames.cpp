#include "script/NotificationNames.h"

#include "world/NotificationCenter.h"

#include <strings.h>

// One table of names serves the bus and the scripts: the bus's own.

const char* GetNotificationTypeName(int type)
{
    return NotificationTypeName(type);
}

int FindNotificationType(const std::string& name)
{
    const NotificationType type = ParseNotificationType(name);
    // The bus folds "no such name" into NT_NONE; scripts tell the two apart.
    const std::string none = NotificationTypeName(NT_NONE);
    if (type == NT_NONE &&
        (name.size() != none.size() || strncasecmp(name.c_str(), none.c_str(), none.size()) != 0))
        return -1;
    return type;
}
