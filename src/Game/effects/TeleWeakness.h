#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// The time limit of a unit a teleport beacon brought in: a pulsing disc
// under it for 30 seconds, then the unit vanishes with the "Teleport" sound
// and a fading after-image. It ends early, quietly, when the unit dies
// first. A class-wide registry tells which entities carry one.
// Main thread.
class CTeleWeakness : public CEntity
{
public:
    static constexpr int kLifetimeMs = 30000;

    // Takes the target's team and position and enters the registry (a unit
    // that carries one already stays in it once).
    CTeleWeakness(IEntityWorld* world, CEntity* target);
    ~CTeleWeakness() override;

    static bool HasTeleWeakness(const CEntity* entity);

    void Update(int dt) override;
    void Draw() override;
    void Kill() override;

    int GetRemaining() const { return m_remaining; }
    // The disc's colour at the share of the lifetime gone (0 to 1): full
    // until the last seconds, then gone quickly.
    static CColour TintAt(float gone);

private:
    void LeaveRegistry();

    EHandle<> m_target;
    int m_total = kLifetimeMs;
    int m_remaining = kLifetimeMs;
    const CEntityHandleTable* m_registeredTable = nullptr;
    int m_registeredKey = 0;
};
