#pragma once

#include <set>
#include <string>

class IEntityWorld;

// The campaign's bought start bonuses and the purchases the marine upgrades
// make available, as the world and its HUD use them. The human side
// implements it; the world owns it through its services (a missing one: no
// bonus is applied and nothing can be bought). Main thread.
class ICampaignBuffs
{
public:
    virtual ~ICampaignBuffs() = default;

    // Once, after the level is built: the bought start turret beside the
    // marines' point nearest the origin, and the gene inhibitor (one mutation
    // step brings none). Nothing when the marines hold no point.
    virtual void ApplyCampaignBuffs() = 0;
    // Rebuilds the available purchase buttons ("UpgradeWeapon:", "Place:")
    // and menu toggles ("Toggle:") from the marine upgrades, and enables the
    // toggles of the HUD's "constructionMenu".
    virtual void RefreshAvailableButtons() = 0;
    virtual const std::set<std::string>& GetAvailablePurchaseButtons() const = 0;
    virtual const std::set<std::string>& GetAvailableToggles() const = 0;
};

// The world's campaign buffs rebuild the purchase buttons; nothing without them.
void RefreshAvailableButtons(IEntityWorld& world);
