#pragma once

#include "effects/ParticleSystem.h"

// A short squirt of blood globs from a wound in one direction: fast at first
// (every 5 ms at full detail), slower towards the end of its life (every 20
// ms). It stops early when its owner leaves the level, and ends once its
// life is over and its globs are gone. A bioweapon jet spurts the green of
// the bioweapon in the poison sprites.
class CBloodJet : public CParticleSystem
{
public:
    // ms between two globs with remaining of life ms left, at the detail.
    static int Interval(int remaining, int life, float detail);

    // direction: where the globs fly (its length is not used), kept as the
    // entity's angle in radians; ownerKey: the handle key of the wounded
    // entity, 0 for none.
    CBloodJet(IEntityWorld* world, const vect2f& position, const vect2f& direction, float speed, int lifeMs,
              int ownerKey);

    void SetBioweapon();

    void Update(int dt) override;
    void OnParticlesGone() override;

    int GetRemainingLife() const { return m_remaining; }
    int GetOwnerKey() const { return m_ownerKey; }

private:
    void EmitGlob(const CSprite* const* sprites);

    int m_ownerKey;
    float m_spread; // radians either side
    float m_jetSpeed;
    int m_accumulator = 5;
    int m_life;
    int m_remaining;
    bool m_bioweapon = false;
};
