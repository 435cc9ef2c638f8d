/*
 * Picks the concrete weapon class for a marine's type and returns it as a new object that the
 * caller alone owns, built with the given owner.
 */
#include "human/MarineWeapons.h"

#include "human/WeaponAutorifle.h"
#include "human/WeaponFlamethrower.h"
#include "human/WeaponFusionRifle.h"
#include "human/WeaponMinigun.h"
#include "human/WeaponRPG.h"
#include "human/WeaponSilencer.h"
#include "human/WeaponSniperRifle.h"

std::unique_ptr<CBaseWeapon> CreateMarineWeapon(WeaponType type, CEntity* owner)
{
    switch (type)
    {
    case WT_FUSIONRIFLE:
        return std::make_unique<CWeaponFusionRifle>(owner);
    case WT_SNIPERRIFLE:
        return std::make_unique<CWeaponSniperRifle>(owner);
    case WT_FLAMETHROWER:
        return std::make_unique<CWeaponFlamethrower>(owner);
    case WT_SABOTEUR:
        return std::make_unique<CWeaponSilencer>(owner);
    case WT_MEDIC:
    case WT_OFFICER:
        return std::make_unique<CWeaponRPG>(owner);
    case WT_MINIGUN:
        return std::make_unique<CWeaponMinigun>(owner);
    // A type without a case of its own ends here, so the result is never null.
    default:
        return std::make_unique<CWeaponAutorifle>(owner);
    }
}
