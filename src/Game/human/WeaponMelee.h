#pragma once

#include "human/BaseWeapon.h"

// The marine's close-combat blow: a push and a strike in a small circle in
// front of it (buildings are spared), then a long pause.
class CWeaponMelee : public CBaseWeapon
{
public:
    explicit CWeaponMelee(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
