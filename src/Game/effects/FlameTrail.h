#pragma once

#include "effects/ParticleSystem.h"

// Glowing smoke behind a blast grenade (or a spider grenade): puffs laid by
// distance moved (one per 0.3 units at full detail) that go from white heat
// through orange and brown to dark smoke. The puffs inherit a share of the
// trail's speed that shrinks as the grenade nears its target (the remaining
// length), so the trail bunches up where the grenade lands. It follows its
// entity by handle key, stops for good once that entity is gone, and ends
// with its last puff.
class CFlameTrail : public CParticleSystem
{
public:
    // Quarter-puffs one puff costs at the detail: 4 at full detail, 13 at
    // detail 0 (never below 1).
    static int CreditPerPuff(float detail);
    // The share of the trail's velocity a puff inherits with remainingLength
    // units to go at the trail's speed.
    static float InheritedShare(float remainingLength, float speed);

    CFlameTrail(IEntityWorld* world, const vect2f& position, const vect2f& velocity);

    // The entity to follow (its handle key; 0 for none).
    CFlameTrail* SetFollowed(int key);
    // Units left to the target.
    CFlameTrail* SetLength(float length);

    int GetFollowedKey() const { return m_followedKey; }
    float GetRemainingLength() const { return m_remainingLength; }

    void Update(int dt) override;
    // Ends only once nothing is followed.
    void OnParticlesGone() override;

private:
    void EmitPuff(int i, int n);

    vect2f m_lastPosition;
    int m_accumulator = 0;
    float m_remainingLength = 0.0f;
    int m_followedKey = 0;
};
