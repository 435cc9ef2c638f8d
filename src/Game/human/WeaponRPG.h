#pragma once

#include "human/BaseWeapon.h"

// The medic's and the officer's launcher: one sap grenade, aimed a little
// past what cannot be targeted, then a long pause.
class CWeaponRPG : public CBaseWeapon
{
public:
    explicit CWeaponRPG(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    // 5 units past a target that cannot be targeted.
    float GetAimOvershoot(CEntity* target) override;
    // A bell from the table's pause to a second longer, drawn after each shot.
    int GetBurstInterval() override;
};
