/*
 * Looks up the fixed traits of a marine by using its weapon type as an index into one constant
 * table; row 0 answers for every number outside the range. The table is static, so the returned
 * reference stays good for the whole run.
 */
#include "human/MarineClass.h"

#include "world/core/EntityConstants.h"
#include "world/core/WeaponType.h"

const MarineClass& MarineClassOf(int weaponType)
{
    // Rows must stand in the numeric order of the weapon types, and values are matched to fields
    // by position.
    static const MarineClass kClasses[] = {
        {"", "INVALID", "", 8.0f, 0.0f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Rifle", "RIFLE", "WeaponRifle", 8.0f, 0.0f, 3.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Fusion", "SHOTGUN", "WeaponFusion", 8.0f, 0.4f, 4.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_FUSION},
        {"Sniper", "SNIPER", "WeaponSniper", 8.0f, 0.5f, 10.0f, 25.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_SNIPER},
        {"Flame", "FLAME", "WeaponFlame", 12.5f, 1.0f, 1.0f, 8.0f, 3, 6.0f, 40000.0f, 27000, 100, KC_FLAMER},
        {"Saboteur", "SCOUT", "WeaponSpy", 15.0f, 0.5f, 10.0f, 10.0f, 1, 6.0f, 40000.0f, 6750, 500,
         KC_DEFAULT},
        {"Medic", "MEDIC", "WeaponTech", 8.0f, 0.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Minigun", "MINIGUN", "WeaponMinigun", 6.0f, 0.4f, 6.0f, 0.0f, 1, 12.0f, 75000.0f, 27000, 500,
         KC_MINIGUN},
        {"Officer", "OFFICER", "WeaponTech", 8.0f, 1.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_DEFAULT},
    };
    if (weaponType < WT_AUTORIFLE || weaponType > WT_OFFICER)
        return kClasses[0];
    return kClasses[weaponType];
}
