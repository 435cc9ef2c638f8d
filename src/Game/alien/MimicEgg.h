#pragma once

#include "audio/SoundHandle.h"
#include "engine/ClampedCounter.h"
#include "engine/Colour.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

#include <deque>

// An alien egg that waits for marines. A visible marine within 40 units
// wakes it: the ground shakes in ever quicker tremor waves while it hatches,
// and if the marines stay for four seconds it bursts in poison and releases
// a mimic carrying the weapon of one of the marines nearby, which assaults
// the marine that woke it. Left alone for half a second it calms down and
// starts over. Laid by dying hives under mimicry, by level files and by
// scripts ("CMimicEgg"). Main thread.
class CMimicEgg : public CEntity
{
public:
    struct TremorWave
    {
        float size;
        vect2f offset;
        CClampedCounter life;
        CColour colour;
    };

    CMimicEgg(IEntityWorld* world, const vect2f& position);
    ~CMimicEgg() override;

    void Die(int overkill) override;
    void Draw() override;
    void Update(int dt) override;
    // The poison burst, once, then the egg goes.
    void Kill() override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    // Visible marines within reach keep it hatching; a ready egg hatches.
    void OnThreatNearby(CEntity* threat) override;

    // A permanent bulwark shell that goes with the egg.
    void AddShell();
    // Releases the mimic towards the trigger (null: no assault) and bursts;
    // nothing when no marine stands near.
    void Hatch(CEntity* trigger);

    bool GetIsHatching() const { return m_hatchTimer.GetValue() < m_hatchTimer.GetMaximum(); }
    const CClampedCounter& GetHatchTimer() const { return m_hatchTimer; }
    const std::deque<TremorWave>& GetWaves() const { return m_waves; }
    // The "MimicEggHatching" voice of the present hatching; empty before it.
    const SoundHandle& GetHatchSound() const { return m_hatchSound; }

    static constexpr float kWakeRadius = 40.0f;
    static constexpr int kHatchMs = 4000;
    static constexpr int kHitPoints = 71000;

private:
    void AddWave();

    CClampedCounter m_alertTimer{500, 0};
    CClampedCounter m_hatchTimer{kHatchMs, kHatchMs};
    CClampedCounter m_waveTimer{0, 0};
    CRangeRing m_wakeRing;
    CEntityRings m_rings;
    std::deque<TremorWave> m_waves;
    SoundHandle m_hatchSound;
};
