#pragma once

#include <string>

class CUIElement;
class CUIParent;

// The marine upgrade manager as the orders, the HUD and the cheats reach it
// beyond what the human forces answer (which upgrades are active or locked).
class IMarineUpgrades
{
public:
    virtual ~IMarineUpgrades() = default;
    // The number of the "MU_" upgrade of that name in any case; 24 when none
    // matches.
    virtual int FindUpgradeByName(const std::string& name) const = 0;
    // The upgrade's build-point price.
    virtual int GetUpgradePrice(int upgrade) const = 0;
    virtual void AddUpgradePoints(int amount) = 0;
    virtual void UnlockAll() = 0;
    // Fills "researchMenu" of the HUD root.
    virtual void BuildResearchMenu(CUIParent& root) = 0;
    // A "Research:" event of the HUD.
    virtual void OnResearchEvent(const std::string& text, CUIElement* sender) = 0;
};
