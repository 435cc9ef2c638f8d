#pragma once

#include "world/core/Entity.h"

// A frozen, fading copy of an entity's look, left where something vanished
// or jumped away: a recycled or turned building, a teleported unit, the
// sniper's after-image. Drawn in one flat colour through the "Silhouette"
// program, from its base colour at the start to nothing at the end; a base
// colour with alpha 0 glows without covering what lies beneath.
//
// It copies what it needs from its source when made and holds no reference
// to it: the source may leave the level at once. Main thread.
class CSilhouette : public CEntity
{
public:
    // Copies the source's draw layer, animation frame (then frozen), position
    // and angle. lifetimeMs: how long it takes to fade out.
    CSilhouette(IEntityWorld* world, CEntity* source, int lifetimeMs);

    // The colour at the start of the fade; (1, 1, 1, 0) until set.
    void SetColour(const CColour& colour);
    // 1 fades evenly; 2 fades fast at first and slowly at the end.
    void SetFadeExponent(float exponent) { m_exponent = exponent; }
    // Shows another frame (an animation player's state), frozen.
    void SetAnimation(const CAnimationPlayer& state);

    void Update(int dt) override;

    int GetRemaining() const { return m_remaining; }
    const CColour& GetBaseColour() const { return m_base; }

private:
    int m_total;
    int m_remaining;
    CColour m_base{1.0f, 1.0f, 1.0f, 0.0f};
    float m_exponent = 1.0f;
};
