#pragma once

#include "alien/BaseZombie.h"
#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"

// A walking alien that runs at the marines and, where its walk ends, where
// it reaches a target, where its life runs out or where it is shot dead,
// leaves a CSpikeSpawner that plants a field of towers. "CSpawner"; made by
// the tower spawner effect and the scripts' spawner attack. Main thread.
class CSpawner : public CBaseZombie
{
public:
    CSpawner(IEntityWorld* world, const vect2f& position);
    ~CSpawner() override;

    void Update(int dt) override;
    // Plants the towers once, however it goes.
    void Kill() override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    // Reaching a target ends the walk there.
    bool Attack(CEntity* target) override;

    static constexpr int kTowers = 15;
};

// A short-lived planter: one ring of alternating spitting and spawn towers
// a second around its point, each ring 6 units wider, skipping places walls
// block, until its towers or its five rings are used up. Main thread.
class CSpikeSpawner : public CEntity
{
public:
    CSpikeSpawner(IEntityWorld* world, const vect2f& position, int towers);
    ~CSpikeSpawner() override;

    void Update(int dt) override;

    int GetTowersLeft() const { return m_towers.GetValue(); }
    int GetRingsLeft() const { return m_ringCount.GetValue(); }
    // The first place's angle on every ring, radians.
    float GetStartAngle() const { return m_startAngle; }

    static constexpr float kRingSpacing = 6.0f;
    static constexpr float kTowerSpacing = 7.0f;
    static constexpr float kClearance = 1.5f;

private:
    CClampedCounter m_ringTimer{1000, 0};
    CClampedCounter m_ringCount{5, 5};
    CClampedCounter m_towers;
    float m_startAngle;
};
