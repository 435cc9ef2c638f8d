#pragma once

#include <string>

// No upgrade: what a name that matches none resolves to.
constexpr int kNoMarineUpgrade = 24;

// The marine upgrade manager as level scripts unlock and activate research.
// Activation plays the upgrade's own sounds; the caller decides whether they
// are heard. Main thread only.
class IResearchUnlocks
{
public:
    virtual ~IResearchUnlocks() = default;
    // Compared without regard to case; kNoMarineUpgrade when none matches.
    virtual int FindUpgradeByName(const std::string& name) const = 0;
    virtual void ActivateUpgrade(int upgrade) = 0;
    virtual void UnlockUpgrade(int upgrade) = 0;
    // The title the research menu shows for it.
    virtual std::string GetUpgradeTitle(int upgrade) const = 0;
};
