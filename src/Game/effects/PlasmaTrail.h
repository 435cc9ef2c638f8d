#pragma once

#include "effects/ParticleSystem.h"

// The smoke a sap or concussion grenade leaves behind: plasma puffs laid
// along the distance the grenade covers (one per 0.3 units at full detail),
// so the trail looks the same at any frame rate. It follows its owner by
// handle key; once the owner is gone it stops emitting and ends with its
// last puff (350 ms later).
class CPlasmaTrail : public CParticleSystem
{
public:
    // The distance one puff stands for at full detail.
    static constexpr float kUnitsPerPuff = 0.3f;

    // Hundredths of a puff that one puff costs at the detail: 100 at full
    // detail, 333 at detail 0 (never below 1).
    static int CreditPerPuff(float detail);

    CPlasmaTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity);

    // The entity to follow (its handle key; 0 for none).
    CPlasmaTrail* SetOwner(int key);
    int GetOwnerKey() const { return m_ownerKey; }

    void Update(int dt) override;
    // Ends only once the owner is gone too.
    void OnParticlesGone() override;

private:
    void EmitPuff(int j, int n);

    vect2f m_lastEmission;
    int m_credit = 0;
    int m_ownerKey = 0;
};
