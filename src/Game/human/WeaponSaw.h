#pragma once

#include "human/BaseWeapon.h"

// The spider robot's saw: quick strikes that hurt at most twenty enemies
// in a small circle in front of it.
class CWeaponSaw : public CBaseWeapon
{
public:
    explicit CWeaponSaw(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
