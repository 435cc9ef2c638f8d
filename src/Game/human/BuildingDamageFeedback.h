#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/PointerHandle.h"

class CHumanBuilding;
struct vect2f;

// What a building shows and plays as it is hit, owned by the building
// (CHumanBuilding::GetDamageFeedback): the damaged-building notice, raised or
// refreshed at most every 100 ms, never for an infested building nor over the
// notice of its ruin; a spray of debris and a puff for every 15000 points it
// takes; and the sound of the hit. Main thread.
class CBuildingDamageFeedback
{
public:
    static constexpr int kNoticeCooldownMs = 100;
    static constexpr int kDebrisDamage = 15000;

    explicit CBuildingDamageFeedback(CHumanBuilding* owner) : m_owner(owner) {}
    CBuildingDamageFeedback(const CBuildingDamageFeedback&) = delete;
    CBuildingDamageFeedback& operator=(const CBuildingDamageFeedback&) = delete;

    void Update(int dt) { m_noticeCooldown.Add(-dt); }
    // A hit that dealt the amount (positive) from the direction.
    void Show(int amount, int type, const vect2f& direction);
    // A ruin's notice takes over from the damage notice.
    void ReleaseNotice() { m_notice.Release(); }

    const PointerHandle& GetNotice() const { return m_notice; }

private:
    void SprayDebris(int type, const vect2f& direction);

    CHumanBuilding* m_owner; // owns this part
    CClampedCounter m_noticeCooldown{kNoticeCooldownMs, 0};
    CClampedCounter m_debrisDamage{kDebrisDamage, 0};
    PointerHandle m_notice;
};
