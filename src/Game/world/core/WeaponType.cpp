/*
 * Turns weapon names into WeaponType values, and those values into HUD texts and icon names,
 * through three tables that must keep the enum's order from WT_AUTORIFLE on.
 */
#include "world/core/WeaponType.h"

WeaponType ParseWeaponType(const std::string& name)
{
    static const char* const kNames[] = {"WT_AUTORIFLE",    "WT_FUSIONRIFLE", "WT_SNIPERRIFLE",
                                         "WT_FLAMETHROWER", "WT_SABOTEUR",    "WT_MEDIC",
                                         "WT_MINIGUN",      "WT_OFFICER"};
    // The table's length sets the bound; "WT_MEDIC" matches at i = 5 and gives 1 + 5 = 6.
    for (int i = 0; i < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++i)
        if (name == kNames[i])
            return static_cast<WeaponType>(WT_AUTORIFLE + i);
    return WT_NONE;
}

const char* WeaponDisplayName(int weapon)
{
    static const char* const kNames[] = {"RIFLE", "SHOTGUN", "SNIPER",  "FLAME",
                                         "SCOUT", "MEDIC",   "MINIGUN", "OFFICER"};
    // Entry 0 belongs to WT_AUTORIFLE, so weapon 3 reads entry 2, "SNIPER".
    return weapon >= WT_AUTORIFLE && weapon <= WT_OFFICER ? kNames[weapon - WT_AUTORIFLE] : "INVALID";
}

const char* WeaponIconName(int weapon)
{
    // The medic and the officer share the technician's icon.
    static const char* const kIcons[] = {"WeaponRifle", "WeaponFusion", "WeaponSniper",  "WeaponFlame",
                                         "WeaponSpy",   "WeaponTech",   "WeaponMinigun", "WeaponTech"};
    // WT_OFFICER bounds the index here, so moving it needs a longer table too.
    return weapon >= WT_AUTORIFLE && weapon <= WT_OFFICER ? kIcons[weapon - WT_AUTORIFLE] : "";
}
