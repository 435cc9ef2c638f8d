#pragma once

#include "effects/ProximityNotifier.h"
#include "world/core/Entity.h"

// A stand-in for the marine in the aliens' tests and benchmarks until the
// marine class is built: it stands where it is put, carries the marines'
// threat pulse (so aliens near it take it as their target), and fires a plain
// gun at the best alien target in range every kShotMs. It has hit points
// enough to outlast a long fight unless a test gives it fewer.
class CStandInMarine : public CEntity
{
public:
    enum Gun
    {
        kFires,
        kHoldFire, // the benchmarks keep their crowd whole
    };
    CStandInMarine(IEntityWorld* world, const vect2f& pos, Gun gun = kFires, int hitPoints = 100000000);

    void Update(int dt) override;

    int GetShotsFired() const { return m_shots; }

    static constexpr float kRadius = 0.5f;
    static constexpr float kGunRange = 15.0f;
    static constexpr int kShotMs = 160;
    static constexpr int kShotDamage = 1500;

private:
    CProximityNotifier m_pulse;
    Gun m_gun;
    int m_gunTimer = 0;
    int m_shots = 0;
};
