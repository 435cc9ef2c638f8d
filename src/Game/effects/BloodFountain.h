#pragma once

#include "effects/ParticleSystem.h"
#include "world/core/EHandle.h"

// Blood spurting from a wounded structure (towers, dummy targets, the sand
// king): jets of globs, the more often the worse the wound, and below 0.65
// of the owner's hit points puffs of blood now and then. It stays where it
// was made. Once the owner is fully healed it lets go of it for good; once
// the owner is let go of or gone, it ends with its last glob.
class CBloodFountain : public CParticleSystem
{
public:
    // ms between two jet globs for an owner at that share of its hit points.
    static float JetInterval(float hpFraction, float detail);

    // Placed at the owner's position; without an owner it bleeds nothing and
    // ends on its first update.
    CBloodFountain(IEntityWorld* world, CEntity* owner);

    void Update(int dt) override;
    void OnParticlesGone() override;

    bool HasOwner() const { return Owner() != nullptr; }
    int GetPuffPeriod() const { return m_puffPeriod; }

private:
    // The owner while it is still in the level and alive.
    CEntity* Owner() const;
    void EmitJetGlob(const CColour& colourA, const CColour& colourB);
    void EmitPuff(float hpFraction, float wound, float k, const CColour& colourA, const CColour& colourB);

    EHandle<CEntity> m_owner;
    float m_baseAngle; // radians
    int m_accumulator = 0;
    int m_puffPeriod;
    int m_puffCountdown;
};
