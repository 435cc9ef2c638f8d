#pragma once

#include <string>

// The marine upgrade manager's unlock and lock, as the world's launch parameters use it
// ("UnlockUpgrade:<name>" = "Yes").
class IUpgradeUnlocker
{
public:
    virtual ~IUpgradeUnlocker() = default;
    // The upgrade's name as written after the prefix; unknown names do nothing.
    virtual void UnlockUpgradeByName(const std::string& name) = 0;
    // "LockAllUnsetUpgrades" = "Yes": every upgrade whose status the campaign
    // has not set is locked for this level.
    virtual void LockAllUnsetUpgrades() {}
};
