#pragma once

#include "human/BaseWeapon.h"

// Streams of flame puffs, one every step through a volley of 20 to 40;
// the volley's roar and glow come with its first puff.
class CWeaponFlamethrower : public CBaseWeapon
{
public:
    explicit CWeaponFlamethrower(CEntity* owner);

    void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) override;
    // From the table's 20 puffs up to twice as many, drawn for each volley.
    int GetBurstSize() override;
};
