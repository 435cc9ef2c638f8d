#pragma once

#include "human/BaseWeapon.h"

// The marines' standard rifle: bursts of five light bullets with a little
// spread and muzzle wobble; the volley sound plays once a burst.
class CWeaponAutorifle : public CBaseWeapon
{
public:
    explicit CWeaponAutorifle(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    // The table's pause give or take 192 ms, drawn after each burst.
    int GetBurstInterval() override;
};
