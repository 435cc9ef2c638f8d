#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"
#include "world/core/RangeRing.h"

// A mine the aliens sow around the points they hold. It arms a second after
// nobody has been close, warns marines who come within 10 units, and bursts
// in a poison blast when an enemy steps within 5 while it is armed. Shot
// dead it only leaves a stain. Built by class name ("CZombieMine") through
// SpawnAlienMine. Main thread.
class CZombieMine : public CEntity
{
public:
    CZombieMine(IEntityWorld* world, const vect2f& position);
    ~CZombieMine() override;

    void Die(int overkill) override;
    void Update(int dt) override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnThreatNearby(CEntity* threat) override;

    // The blast, when armed and alive; the mine goes in any case.
    void Explode(int damageType);

    bool GetIsArmed() const { return m_armTimer.IsZero(); }

    static constexpr float kBlastRadius = 5.0f;
    static constexpr float kAlertRadius = 7.5f;
    static constexpr float kWarningRadius = 10.0f;
    static constexpr int kBlastDamage = 100000;

private:
    CClampedCounter m_alertTimer{500, 0};
    CClampedCounter m_warningTimer{2000, 0};
    CClampedCounter m_armTimer{1000, 1000};
    CRangeRing m_blastRing;
};
