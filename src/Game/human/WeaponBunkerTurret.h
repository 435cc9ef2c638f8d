#pragma once

#include "human/BaseWeapon.h"

// The bunker's gun: single heavy bullets at a steady pace, no muzzle
// wobble and no impact sound.
class CWeaponBunkerTurret : public CBaseWeapon
{
public:
    explicit CWeaponBunkerTurret(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
