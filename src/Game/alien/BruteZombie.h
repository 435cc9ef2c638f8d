#pragma once

#include "alien/BaseZombie.h"

// The brute: slow, very tough, a heavy blow; grenades and explosives hurt it
// far more than bullets, nothing knocks it back, and it leaves a wall of
// bones where it is killed.
class CBruteZombie : public CBaseZombie
{
public:
    // Draws, after the base's: its longer lifetime, the tally drain time.
    CBruteZombie(IEntityWorld* world, const vect2f& position);

    // The bones, then the common death.
    void Die(int overkill) override;
    // Scaled by type, never pushed.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    bool Attack(CEntity* target) override;

    static constexpr int kHitPoints = 29400;
    static constexpr int kBlowDamage = 30000;
    // A larger pack than this is a script's slip, not a level design.
    static constexpr int kMaxPack = 100;
};

// The scripts' "Brutes": brutes spread evenly over the disc, one for each
// area of a disc of radius 2, at most CBruteZombie::kMaxPack; each stands
// where it was put until a threat comes. Returns how many were added.
int CreateBruteZombies(IEntityWorld& world, const vect2f& centre, float radius);
