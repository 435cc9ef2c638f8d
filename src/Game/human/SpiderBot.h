#pragma once

#include "effects/ProximityNotifier.h"
#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"

#include <memory>

class CTargetFilter;
class CWeaponSaw;

// The robot pod's combat robot: a small unit of the player's side with a
// saw. It keeps to its post (circling it at the orbit radius, or standing on
// it), goes for enemies within 15 units of itself, cuts them, holds its
// place for two seconds after a target is lost, turns on who hurts it near
// its post, and explodes when it dies. Main thread.
class CSpiderBot : public CEntity
{
public:
    static constexpr float kRange = 15.0f;
    static constexpr int kHitPoints = 100000;

    CSpiderBot(IEntityWorld* world, const vect2f& position);
    ~CSpiderBot() override;

    void Update(int dt) override;
    void Kill() override;
    // Bullets are cut by 300 (never below 1); hits from near the post turn
    // the robot on the attacker.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;

    // The point it returns to, and the radius it circles that point at (0:
    // it stands on it).
    void SetGoal(const vect2f& post) { m_post = post; }
    void SetOrbitRadius(float radius) { m_orbitRadius = radius; }
    const vect2f& GetPost() const { return m_post; }
    float GetOrbitRadius() const { return m_orbitRadius; }
    CWeaponSaw* GetWeapon() const { return m_weapon.get(); }
    CEntity* GetTarget() const { return GetEntityByHandleKey(m_target); }
    float GetRange() const { return kRange; }

    // The best enemy within range that the filter accepts: threat first
    // (close ones count), then nearness; null for none.
    CEntity* FindTarget(float range, CTargetFilter& filter);

private:
    bool GetIsRustActive() const;
    // The push out of overlapping notable entities; the last one overlapped.
    vect2f GetSeparation(CEntity*& blocker);

    vect2f m_post;
    vect2f m_goal;
    int m_target = 0;
    CClampedCounter m_retargetTimer{300, 0};
    CClampedCounter m_holdTimer{2000, 0};
    std::unique_ptr<CWeaponSaw> m_weapon;
    CProximityNotifier m_proximity;
    float m_orbitRadius = 0.0f;
    bool m_orbitClockwise;
};
