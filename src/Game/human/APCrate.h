#pragma once

#include "engine/ClampedCounter.h"
#include "world/contracts/Activatable.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <string>

// An ammunition crate placed in the level. A marine activates it; while the
// squad's pool needs ammunition the crate then throws out its 7 belts
// (CAmmoBelt) one every 700 ms onto a ring around itself, pauses when the
// pool is full (announcing the pickup), resumes when activated again or when
// its last user stands by while the pool has dropped, and fades away after
// its last belt. Main thread.
class CAPCrate : public CEntity, public IActivatable
{
public:
    static constexpr int kCharges = 7;
    static constexpr int kSpawnPeriodMs = 700;
    static constexpr int kFadeMs = 500;
    static constexpr float kRingRadius = 5.0f;
    // A user this close is served again as soon as the pool drops.
    static constexpr float kUserReach = 5.0f;

    CAPCrate(IEntityWorld* world, const vect2f& position);
    ~CAPCrate() override;

    void Update(int dt) override;

    // --- IActivatable -------------------------------------------------------------------------
    // Starts dispensing when the pool is not full (else "AMMO FULL"); an
    // invisible marine gets static sparks. Always false: the marine's work
    // ends at once.
    bool CanActivate(CEntity* activator) override;
    bool GetIsActivationAvailable(CEntity* candidate) const override;
    std::string GetActivationText(const std::string& prefix) const override;

    bool GetIsDispensing() const { return m_dispensing; }
    int GetChargesLeft() const { return m_charges.GetValue(); }
    CEntity* GetUser() const { return m_user.GetPtr(); }

private:
    void SpawnBelt();

    EHandle<> m_user;
    bool m_dispensing = false;
    float m_baseAngle;
    CClampedCounter m_charges{kCharges, kCharges};
    CClampedCounter m_spawnTimer{kSpawnPeriodMs, 0};
    CClampedCounter m_fadeTimer{kFadeMs, kFadeMs};
};
