#pragma once

#include "human/BaseWeapon.h"

// The saboteur's gun: one slow, exact explosive-type bullet that plants a
// sticky bomb, fired only once the barrel is nearly on target.
class CWeaponSilencer : public CBaseWeapon
{
public:
    explicit CWeaponSilencer(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
