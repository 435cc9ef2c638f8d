#pragma once

#include "alien/BaseZombie.h"

// The spitter: fast and fragile, it stops far from its target and spits a
// small spike every two seconds. It sees hidden marines and keeps the target
// it has.
class CSpitter : public CBaseZombie
{
public:
    // Draws the tally drain time after the base's draws.
    CSpitter(IEntityWorld* world, const vect2f& position);

    void Die(int overkill) override;
    void Update(int dt) override;
    // Ignores threats while it has a target; takes invisible ones too.
    void OnThreatNearby(CEntity* threat) override;
    // One spike, aimed with a small sideways error.
    bool Attack(CEntity* target) override;

    // Ranged: reach kRangedReach and a 2000 ms cooldown. The spitter has no
    // other mode in play; a melee spitter takes the melee numbers.
    void SetRanged(bool ranged);
    bool GetIsRanged() const { return m_ranged; }

    static constexpr int kHitPoints = 3000;
    static constexpr int kSpikeDamage = 10000;
    static constexpr float kRangedReach = 23.0f;

private:
    bool m_ranged = true;
};
