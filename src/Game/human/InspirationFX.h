#pragma once

#include "effects/ParticleSystem.h"
#include "world/core/EHandle.h"

class CHuman;

// The officer's speed boost made visible: while a boosted marine walks, it
// leaves a trail of short-lived aura particles (blue for the player's side,
// red for the aliens'). It lets go of the marine when the boost ends and
// removes itself once its last particle has faded. The marine creates it
// and keeps a handle to it. Main thread.
class CInspirationFX : public CParticleSystem
{
public:
    // The caller sets the owner and adds the effect to the world.
    CInspirationFX(IEntityWorld* world, const vect2f& position);
    ~CInspirationFX() override;

    // Null lets go. The effect takes the marine's team.
    CInspirationFX* SetOwner(CHuman* marine);
    CHuman* GetOwner() const;

    void Update(int dt) override;
    // Stays, empty, while the marine is boosted; gone with the boost.
    void OnParticlesGone() override;

private:
    void EmitAura();

    EHandle<> m_owner;
    int m_emitTime = 0;
};

// The emission period shared by the inspiration effects: a particle every
// 3 ms for an effect of radius 3.5 or more, proportionally fewer for a
// smaller one (8 ms for a marine).
int InspirationEmitPeriod(float radius);
