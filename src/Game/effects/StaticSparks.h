#pragma once

#include "effects/ParticleSystem.h"
#include "world/core/EHandle.h"

// Electric sparks crackling round a unit for a while (the ammunition crate,
// a marine's weapon and the sniper rifle attach them). While they last the
// unit cannot be invulnerable, its reveal and hit timers stay up, and a
// player's unit shows "OVERHEAT" once. No entity carries two at once: a
// class-wide registry holds every carrier until its sparks expire or die.
//
// Main thread, like every particle system.
class CStaticSparks : public CParticleSystem
{
public:
    CStaticSparks(IEntityWorld* world, const vect2f& position);
    ~CStaticSparks() override;

    // Total and remaining lifetime, in ms.
    CStaticSparks* SetLifetime(int ms);
    // Follows the entity. One that carries sparks already keeps its own: this
    // system stays without target and ends on its first update.
    CStaticSparks* AttachTo(CEntity* target);

    // Whether the entity carries sparks now.
    static bool HasSparks(const CEntity* entity);

    void Update(int dt) override;
    void Kill() override;
    void OnParticlesGone() override;

    CEntity* GetTarget() const { return m_target.GetPtr(); }
    int GetRemaining() const { return m_remaining; }

private:
    void Detach();
    void EmitRingSpark();
    void EmitFlyingSpark();

    int m_accumulator = 50;
    EHandle<> m_target;
    int m_total = 0;
    int m_remaining = 0;
    // The carrier this system put into the registry, so that it takes out
    // only its own entry (the target handle goes when the target dies).
    const CEntityHandleTable* m_registeredTable = nullptr;
    int m_registeredKey = 0;
};
