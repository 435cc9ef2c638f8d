#pragma once

#include "effects/ParticleSystem.h"
#include "engine/ClampedCounter.h"
#include "engine/Colour.h"
#include "world/core/EHandle.h"

class CHuman;

// An inspired marine made visible: aura particles that converge on it, a
// soft glow around it and, after an announced inspiration, a flare. The
// particles sit relative to the effect, which follows the marine, so they
// move with it. It lets go when the inspiration ends and removes itself
// once its last particle has faded. The marine creates it and keeps a
// handle to it. Main thread.
class CSuperInspirationFX : public CParticleSystem
{
public:
    static constexpr int kFlareMs = 700;

    // The caller sets the owner and adds the effect to the world.
    CSuperInspirationFX(IEntityWorld* world, const vect2f& position);
    ~CSuperInspirationFX() override;

    // Null lets go. The effect takes the marine's team.
    CSuperInspirationFX* SetOwner(CHuman* marine);
    CHuman* GetOwner() const;
    // A flare particle in every step for the next ms, in the colour.
    void Flare(int ms, const CColour& colour);
    const CClampedCounter& GetFlare() const { return m_flare; }

    void Update(int dt) override;
    // The particles are placed relative to the effect.
    void Draw() override;
    // Stays, empty, while the marine is inspired; gone after.
    void OnParticlesGone() override;

private:
    void EmitConverging();
    void EmitGlow();
    void EmitFlare();

    EHandle<> m_owner;
    int m_emitTime = 0;
    CClampedCounter m_flare{kFlareMs, 0};
    CColour m_flareColour{0.7f, 0.8f, 1.0f, 0.0f};
};
