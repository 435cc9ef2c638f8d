#pragma once

#include <string>

// The marines' weapons. Numbers are stored in squad records and scripts.
enum WeaponType
{
    WT_NONE = 0,
    WT_AUTORIFLE = 1,
    WT_FUSIONRIFLE = 2,
    WT_SNIPERRIFLE = 3,
    WT_FLAMETHROWER = 4,
    WT_SABOTEUR = 5,
    WT_MEDIC = 6,
    WT_MINIGUN = 7,
    WT_OFFICER = 8,
};

// "WT_AUTORIFLE" and the rest, exact and case-sensitive; anything else WT_NONE.
WeaponType ParseWeaponType(const std::string& name);

// The weapon's name as the HUD shows it ("RIFLE", "SHOTGUN", ...); "INVALID"
// for anything but WT_AUTORIFLE to WT_OFFICER.
const char* WeaponDisplayName(int weapon);
// The sprite of the weapon's icon ("WeaponRifle", ...); empty for anything
// but WT_AUTORIFLE to WT_OFFICER.
const char* WeaponIconName(int weapon);
