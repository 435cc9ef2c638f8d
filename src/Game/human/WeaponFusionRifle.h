#pragma once

#include "human/BaseWeapon.h"

// Three explosive bullets at once in a wide cone, then a long, uneven
// pause.
class CWeaponFusionRifle : public CBaseWeapon
{
public:
    explicit CWeaponFusionRifle(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    // A bell from the table's pause to twice as long, drawn after each shot.
    int GetBurstInterval() override;
};
