#pragma once

#include "human/BaseWeapon.h"

// An instant hit along the line to the target: the first bulwark or egg in
// the way takes it instead; it strips invulnerability rather than hurting
// through it.
class CWeaponSniperRifle : public CBaseWeapon
{
public:
    explicit CWeaponSniperRifle(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
};
