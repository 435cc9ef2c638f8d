#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"

// A belt of ammunition lying on the floor. While the squad's pool is not
// full it picks a collector nearby (a player's marine or another friendly
// unit) and flies to it; reaching it adds 2 points to the pool. A belt that
// lies unclaimed for 9 s vanishes; its lifetime pauses while it flies.
//
// The collector is held by handle: when it dies on the way the belt stops,
// lies still again and never touches the gone entity. Belts come from ammo
// crates and from dying aliens and marines under the ammunition supply
// upgrade. Main thread.
class CAmmoBelt : public CEntity
{
public:
    static constexpr float kCollectRadius = 15.0f;
    static constexpr int kLifetimeMs = 9000;
    static constexpr int kAmount = 2;

    CAmmoBelt(IEntityWorld* world, const vect2f& position);
    ~CAmmoBelt() override;

    void Update(int dt) override;

    // The first friendly entity within reach that may collect belts, in the
    // grid's order (not the nearest), or null.
    CEntity* FindCollector();

    bool GetIsHoming() const { return m_homing; }
    CEntity* GetCollector() const { return m_target.GetPtr(); }
    const CClampedCounter& GetLifetime() const { return m_lifetime; }

private:
    void Collect();

    bool m_homing = false;
    EHandle<> m_target;
    CClampedCounter m_lifetime{kLifetimeMs, kLifetimeMs};
    int m_amount = kAmount;
};
