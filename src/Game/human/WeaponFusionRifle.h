#pragma once

#include "human/BaseWeapon.h"

// Three explosive bullets at once in a wide cone, then a long, uneven
// pause.
class CWeaponFusionRifle : public CBaseWeapon
{
public:
    explicit CWeaponFusionRifle(CEntity* owner);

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
