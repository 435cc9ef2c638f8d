#pragma once

#include "engine/ClampedCounter.h"
#include "render/AnimationPlayer.h"
#include "world/contracts/DefTower.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

#include <string>

class CBulwark;
class TiXmlElement;

// An immobile alien defender that grows out of the ground, keeps the most
// threatening enemy in range as its target, turns its head onto it and
// attacks when the head is on target. The kinds say what an attack is
// (CCactus spits a spike, CSpawnNode releases a defender). Grown, it is
// immune to stasis-class 128 hits and heals itself after a quiet spell.
// Targets come only through the world's proximity notices. Main thread.
class CDefTower : public CEntity, public IDefTower
{
public:
    ~CDefTower() override;

    void Die(int overkill) override;
    void Draw() override;
    void Update(int dt) override;
    // A "complete" child with the text "true" ends the growth at once.
    void LoadFromXML(const TiXmlElement* element) override;
    // Double while growing (type 32 four times); no knock-back.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    void OnThreatNearby(CEntity* threat) override;
    void OnMutationActivated(int mutation) override;
    void OnMutationDeactivated(int mutation) override;

    // The kind's attack on the target; the head is on it.
    virtual void Attack(CEntity* target) = 0;

    // The end of growth: idle, immune to 128, sometimes open to executions.
    void ResetAnimations() override;
    void SetDamageType(int type) { m_damageType = type; }
    void SetRange(float range);
    // The maximum only: the running cooldown keeps its value.
    void SetAttackCooldown(int ms) { m_attackTimer.SetMaximum(ms); }
    // While growing, the growth left becomes 6000 ms times the factor.
    void ScaleSpawnTime(float factor);
    // Cooling down, holding a target or still growing.
    bool GetIsBusy() const override;
    // A permanent bulwark on the tower that goes with it; null when another
    // bulwark stands there already.
    CBulwark* BuildCarapace();

    bool GetIsGrowing() const { return !m_spawnTimer.IsZero(); }
    CEntity* GetTarget() const { return m_target.GetPtr(); }
    float GetHeadAngle() const { return m_headAngle; }
    void SetHeadAngle(float degrees) { m_headAngle = degrees; }
    float GetRange() const { return m_range; }
    const CClampedCounter& GetAttackTimer() const { return m_attackTimer; }

    static constexpr int kGrowthMs = 6000;
    static constexpr int kHitPoints = 91000;

protected:
    CDefTower(IEntityWorld* world, const vect2f& position);
    // The body's and the head's growing animations of the kind's name.
    void BeginSpawning(const char* name);
    bool IsMutationActive(int mutation) const;

    EHandle<> m_target;
    CClampedCounter m_scanTimer;
    CClampedCounter m_attackTimer{1000, 0};
    int m_damageType = DT_STASIS;
    float m_range = 0.0f;
    CClampedCounter m_spawnTimer{kGrowthMs, kGrowthMs};
    CClampedCounter m_regenTimer{5000, 5000};
    float m_headAngle;
    std::string m_name;
    CAnimationPlayer m_head;
    EHandle<> m_bloodFountain;
    CClampedCounter m_splashGauge{10000, 0};
    CEntityRings m_rings;
    CRangeRing m_reachRing;
    float m_threatBonus = 0.0f;
};

// The spitting tower: one large spike at a time, reloading more slowly the
// farther the target. "CCactus".
class CCactus : public CDefTower
{
public:
    CCactus(IEntityWorld* world, const vect2f& position);
    void Attack(CEntity* target) override;
    void OnMutationActivated(int mutation) override;
    void OnMutationDeactivated(int mutation) override;

    static constexpr float kRange = 30.5f;
    static constexpr float kLongRange = 50.0f;
};

// The spawn tower: releases a defender at the target every 400 ms times the
// defender's cost. "CSpawnNode".
class CSpawnNode : public CDefTower
{
public:
    CSpawnNode(IEntityWorld* world, const vect2f& position);
    void Attack(CEntity* target) override;
};
