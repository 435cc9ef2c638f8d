#pragma once

#include "alien/BaseZombie.h"
#include "world/contracts/GuardianBase.h"
#include "world/core/EHandle.h"
#include "world/core/RangeRing.h"

class CGuardianBase;

// The sand king: a large guardian posted round a capture point or a tower
// hardpoint. Born resting in a cocoon of bones with 1 hit point, it heals to
// full in 30 s, walks to its post and stands facing away from its base. A
// threat to the base calls every free sand king of it; each chases along its
// own line (fanned out sideways by where it is posted), fires volleys of
// four spikes from far off, never follows further than kLeashRange from the
// base, and walks home to rest again when badly hurt. Resting, it takes five
// times the damage. It has no lifetime and none of the crowd steering.
class CSandKing : public CBaseZombie, public IGuardian
{
public:
    // Draws, after the base's: the retreat threshold, the cocoon's angle,
    // its facing.
    CSandKing(IEntityWorld* world, const vect2f& position);
    ~CSandKing() override;

    // Its own movement: inertial steering, a slow turn, the states below.
    void Update(int dt) override;
    // The death sound, an ammo belt under MU_DEATHAMMO, the blood splash
    // and the tower-kill rewards, once however often it is called.
    void Kill() override;
    // Most types at a third, scaled by type and five times while resting;
    // a hit from outside wakes the guard against the attacker.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    void OnThreatNearby(CEntity* threat) override;
    // A volley of four spikes.
    bool Attack(CEntity* target) override;
    // Also tells the base's other guardians, and fans out.
    void SetTarget(int handleKey) override;

    // The entity the base is (it must be one).
    void SetGuardianBase(CEntity* base) override;
    // From the base: a free sand king considers the threat at any range.
    void GuardAgainst(CEntity* threat) override;
    // Takes the threat when it is valid within range and the guard allows it.
    void ConsiderThreat(CEntity* threat, float range);
    // Lies down in a new cocoon sized by the wounds, and forgets its target.
    void StartResting();
    void SetRanged(bool ranged);

    const vect2f& GetHome() const { return m_home; }
    float GetRetreatThreshold() const { return m_retreatThreshold; }
    float GetStrafe() const { return m_strafe; }
    CEntity* GetCocoon() const { return m_cocoon.GetPtr(); }
    bool GetIsRanged() const { return m_ranged; }

    static constexpr int kMaxHitPoints = 75000;
    static constexpr int kSpikeDamage = 13000;
    static constexpr int kHealMs = 30000;
    // No chase further than this from the base; no threat taken beyond
    // kGuardRange of it.
    static constexpr float kLeashRange = 144.0f;
    static constexpr float kGuardRange = 120.0f;

private:
    CEntity* GetBase() const { return m_guardianBase.GetPtr(); }
    CGuardianBase* GetGuardianBase() const;
    // Walks the path, re-planning against walls and skipping ahead.
    void FollowPath(int dt);
    // Turns faster the further it has to go.
    void TurnTowards(float heading, int dt);

    float m_retreatThreshold;
    bool m_ranged = true;
    EHandle<> m_guardianBase;
    EHandle<> m_cocoon;
    EHandle<> m_bloodFountain;
    vect2f m_home;
    float m_strafe = 0.0f;
    CClampedCounter m_cocoonTimer{10000, 0};
    CClampedCounter m_retargetTimer{3000, 0};
    CClampedCounter m_splashTimer{300, 0};
    CRangeRing m_rangeRing;
};
