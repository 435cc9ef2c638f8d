#pragma once

#include "alien/BaseZombie.h"

// The suicide ("enraged") alien: born still, it gathers speed, charges hard
// once it has chased for three seconds, and bursts in a blast of poison when
// it reaches its target. Every hit that lands stops it dead; shot dead it
// does not burst.
class CSuicideZombie : public CBaseZombie
{
public:
    // Draws, after the base's: the tally drain time, its base speed.
    CSuicideZombie(IEntityWorld* world, const vect2f& position);

    void Die(int overkill) override;
    // Blends the speed towards the charge or the base speed, then the base.
    void Update(int dt) override;
    // Never pushed; a hit that lands resets the speed.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    // The blast; the alien is gone afterwards, without death effects.
    bool Attack(CEntity* target) override;

    float GetBaseSpeed() const { return m_baseSpeed; }

    static constexpr int kHitPoints = 2500;
    static constexpr int kBlastDamage = 35000;
    static constexpr int kAlienBlastDamage = 50000;

private:
    float m_baseSpeed;
};
