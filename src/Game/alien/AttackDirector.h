#pragma once

#include "world/contracts/AttackDirector.h"

#include <vector>

class IEntityWorld;

// The aliens' attack director: it keeps the alien capture points' spawning
// near the level's effective spawn rate. While the spawning points use less
// than 99 % of it, it makes up to one attack attempt per fifth of the rate
// left: a target (a marine point the aliens may take back, sometimes a
// notable raid target, with the rule "HiveCtrAttack" a level-1 alien point)
// and the front-line alien point that attacks it; the rate left is shared
// evenly among the orders. It also picks where a burrowing hive surfaces and
// keeps the aliens' 30 s reaction to a point the marines took.
//
// One per level, made by the aliens' service maker and owned by the world's
// services; it sees the world through IEntityWorld (its capture points and
// raid targets by role, the level rules, the spawn rates, the map). Main
// thread; draws only from the simulation generator.
class CAttackDirector : public IAttackDirector
{
public:
    static constexpr int kCaptureAlertMs = 30000;

    explicit CAttackDirector(IEntityWorld& world);

    void UpdateAlienAttacks(int dt) override;
    CEntity* GetZombieAttackEntity() override;
    CEntity* GetZombieAttackSpawnEntity(unsigned minimumLevel, const vect2f& target,
                                        bool requireLiveHive) override;
    void FindBurrowingHiveSite(vect2f& position) override;
    void StartCaptureAlert() override { m_captureAlertCountdown = kCaptureAlertMs; }
    int GetCaptureAlertCountdown() const override { return m_captureAlertCountdown; }

private:
    bool GetLevelRule(const char* name) const;

    IEntityWorld& m_world;
    int m_captureAlertCountdown = 0;
};
