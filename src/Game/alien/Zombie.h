#pragma once

#include "alien/BaseZombie.h"

// The basic alien: quick, fragile, a melee claw. The bulk of every wave.
class CZombie : public CBaseZombie
{
public:
    // Draws the tally drain time after the base's draws.
    CZombie(IEntityWorld* world, const vect2f& position);

    void Die(int overkill) override;
    // The claw: kClawDamage, the strike sound and the swipe.
    bool Attack(CEntity* target) override;

    static constexpr int kHitPoints = 4900;
    static constexpr int kClawDamage = 2800;
};

// The melee kinds' strike: damage of type DT_NORMAL pushed from the alien
// towards the target, the strike sound and the swipe. Always lands.
bool StrikeInMelee(CBaseZombie& alien, CEntity& target, int damage);
