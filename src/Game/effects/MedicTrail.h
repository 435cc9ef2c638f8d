#pragma once

#include "effects/ParticleSystem.h"

// The sparkling trail the heal bot leaves: small glows dropped along its way
// that stay where they were made and shrink away in 670 ms. It emits by
// distance flown, so a hovering bot leaves nothing. Once the followed bot is
// gone it emits no more and ends when its last glow has faded.
// Main thread.
class CMedicTrail : public CParticleSystem
{
public:
    // The creator sets the followed entity and colour, then adds it to the
    // world (AddEntity, not into the grid).
    CMedicTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity);

    // The entity whose path it marks (its handle key; 0 for none).
    CMedicTrail* SetFollowed(int key);
    // The tint of the glows made from now on.
    CMedicTrail* SetColour(const CColour& colour);

    void Update(int dt) override;
    void OnParticlesGone() override;

    // Distance credit (units x 100) one glow costs at the particle detail.
    static int CreditPerGlow(float detail);
    int GetCredit() const { return m_credit; }
    int GetFollowed() const { return m_followedKey; }

private:
    void EmitGlow(int i, int n);

    vect2f m_lastPosition;
    int m_credit = 0;
    int m_followedKey = 0;
};
