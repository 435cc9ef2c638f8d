#pragma once

#include "human/BaseWeapon.h"

// The medic's and the officer's launcher: one sap grenade, aimed a little
// past what cannot be targeted, then a long pause.
class CWeaponRPG : public CBaseWeapon
{
public:
    explicit CWeaponRPG(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    float GetProjectileSpeed() override;
    float GetMaxTurnRate() override;
    float GetFireArc() override;
    int GetShotInterval() override;
    int GetBurstInterval() override;
    int GetBurstSize() override;
    // 5 units past a target that cannot be targeted.
    float GetAimOvershoot(CEntity* target) override;
    int GetDamageType() override;
    float GetRange() override;
};
