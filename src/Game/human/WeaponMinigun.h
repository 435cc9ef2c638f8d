#pragma once

#include "human/BaseWeapon.h"

// A steady stream of heavy bullets that pierce what they kill and sear
// with a little grenade damage; each bullet's speed is drawn anew.
class CWeaponMinigun : public CBaseWeapon
{
public:
    explicit CWeaponMinigun(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    float GetProjectileSpeed() override;
    float GetMaxTurnRate() override;
    float GetFireArc() override;
    int GetShotInterval() override;
    int GetBurstInterval() override;
    int GetBurstSize() override;
    int GetDamageType() override;
    float GetRange() override;
};
