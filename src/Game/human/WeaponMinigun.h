#pragma once

#include "human/BaseWeapon.h"

// A steady stream of heavy bullets that pierce what they kill and sear
// with a little grenade damage; each bullet's speed is drawn anew.
class CWeaponMinigun : public CBaseWeapon
{
public:
    explicit CWeaponMinigun(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    // From the table's speed up to 100, drawn for each bullet.
    float GetProjectileSpeed() override;
};
