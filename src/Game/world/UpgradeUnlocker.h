#pragma once

#include <string>

// The marine upgrade manager's unlock, as the world's launch parameters use it
// ("UnlockUpgrade:<name>" = "Yes").
class IUpgradeUnlocker
{
public:
    virtual ~IUpgradeUnlocker() = default;
    // The upgrade's name as written after the prefix; unknown names do nothing.
    virtual void UnlockUpgradeByName(const std::string& name) = 0;
};
