#pragma once

#include "human/BaseWeapon.h"

// The turret's gun: single heavy bullets that cannot hit anything until
// they have left the turret's base.
class CWeaponTurret : public CBaseWeapon
{
public:
    explicit CWeaponTurret(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
