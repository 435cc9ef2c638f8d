#pragma once

#include "world/core/Entity.h"
#include "world/core/EntityRings.h"

// The supply crate: a sturdy target on the alien side that the marines must
// shoot open. Grenades and sniper shots crack it fast, fire barely scratches
// it, and poison hurts it only while the aliens' rust mutation is in force.
// Its opening pushes what stands near and is announced as a captured
// power-up, so that the level script can reward it. Main thread.
class CUPCrate : public CEntity
{
public:
    static constexpr int kHitPoints = 2000000;

    CUPCrate(IEntityWorld* world, const vect2f& position);
    ~CUPCrate() override;

    void Update(int dt) override;
    // Scaled by type before the base takes it; true only when something was dealt.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void Kill() override;

    // What a hit of the type really deals (grenades x 100, fire / 15, poison
    // x 6, sniper x 4).
    static int ScaleDamage(int amount, int type);

private:
    CEntityRings m_rings;
};
