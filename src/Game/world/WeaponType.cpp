/*
 * Turns a weapon type's exact, case-sensitive name into its enum value by position in a table; an
 * unlisted name gives WT_NONE.
 */
#include "world/WeaponType.h"

WeaponType ParseWeaponType(const std::string& name)
{
    // The order must follow the enum from WT_AUTORIFLE upwards, since index i becomes WT_AUTORIFLE
    // + i.
    static const char* const kNames[] = {"WT_AUTORIFLE",    "WT_FUSIONRIFLE", "WT_SNIPERRIFLE",
                                         "WT_FLAMETHROWER", "WT_SABOTEUR",    "WT_MEDIC",
                                         "WT_MINIGUN",      "WT_OFFICER"};
    for (int i = 0; i < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); ++i)
        if (name == kNames[i])
            return static_cast<WeaponType>(WT_AUTORIFLE + i);
    return WT_NONE;
}
