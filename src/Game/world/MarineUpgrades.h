#pragma once

#include <string>

class CUIElement;
class CUIParent;

// The marine upgrades as the player's orders and the HUD use them.
enum MarineUpgradeNumber
{
    MU_MINI_GRENADES = 0,
    MU_DEATHAMMO = 1,
    MU_ENGINEERING = 2,
    MU_DISPERSAL = 3,
    MU_REGENERATION = 5,
    MU_GRENADES = 7,
    MU_TURRET = 8,
    MU_TELEPORT = 9,
    MU_SNIPER = 10,
    MU_FLAMETHROWER = 11,
    MU_FUSIONRIFLES = 12,
    MU_SABOTEUR = 13,
    MU_OFFICER = 14,
    MU_MINIGUN = 15,
    MU_MINES = 16,
    MU_MEDICENTER = 17,
    MU_SIEGEGUN = 18,
    MU_MORTAR = 19,
    MU_ROBOTPOD = 20,
    MU_RECYCLE = 21,
    MU_BUNKERS = 22,
    MU_NONE = 24, // no upgrade needed; also what an unknown name finds
};

// The marine upgrade manager as the orders, the HUD and the cheats reach it.
class IMarineUpgrades
{
public:
    virtual ~IMarineUpgrades() = default;
    // Not locked for this level.
    virtual bool GetIsUpgradeUnlocked(int upgrade) const = 0;
    // "MU_" name in any case; MU_NONE when none matches.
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
