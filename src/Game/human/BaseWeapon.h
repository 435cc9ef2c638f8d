#pragma once

#include "engine/Vect2f.h"

class CEntity;
class IEntityWorld;

// The gun of a marine, a turret, a bunker or a spider robot. It is not an
// entity: it lives inside its owner, which creates it, drives it once per
// step and deletes it, and every position, team and world it uses is the
// owner's. The base turns a facing angle towards a moving target at a
// bounded rate, leads the target by the projectile's flight time, fires
// only while the target lies inside the firing arc, and paces shots in
// bursts. Each concrete weapon gives its numbers through the getters and
// makes its projectiles, sounds and flashes in Fire.
//
// Calling order, once per step: UpdateCooldown(dt), then AimAndFire(dt,
// target) when the owner has a target. Main thread only (the owner's serial
// update); random draws come from the simulation generator.
class CBaseWeapon
{
public:
    // The facing starts at a random whole degree from 0 to 360.
    explicit CBaseWeapon(CEntity* owner);
    // Owners release their gun through this base.
    virtual ~CBaseWeapon();
    CBaseWeapon(const CBaseWeapon&) = delete;
    CBaseWeapon& operator=(const CBaseWeapon&) = delete;

    // --- what each weapon supplies ------------------------------------------------
    // Creates the shot. muzzle: the muzzle offset already turned into world
    // axes (relative to the owner's position); aimPoint: the world point shot at.
    virtual void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) = 0;
    // World units per second; never zero (the lead divides by it).
    virtual float GetProjectileSpeed() = 0;
    // Degrees per second.
    virtual float GetMaxTurnRate() = 0;
    // Degrees: the weapon fires only while its error is below this.
    virtual float GetFireArc() = 0;
    // Cooldown after a shot inside a burst, and after a burst's last shot (ms).
    virtual int GetShotInterval() = 0;
    virtual int GetBurstInterval() = 0;
    virtual int GetBurstSize() = 0;
    // Distance beyond the target, along the line of fire, added to the aim point.
    virtual float GetAimOvershoot(CEntity* target);
    // The damage-type bit it deals: owners skip targets immune to it.
    virtual int GetDamageType() = 0;
    virtual float GetRange() = 0;
    // Distance from the owner's centre inside which its bullets hit nothing.
    virtual float GetArmingRadius();

    // --- owner and facing -----------------------------------------------------------
    CEntity* GetOwner() const { return m_owner; }
    const vect2f& GetOwnerPos() const;
    IEntityWorld* GetWorld() const;
    // Degrees, not wrapped: compare through WrapDegrees.
    float GetAngle() const { return m_angle; }
    void SetAngle(float degrees) { m_angle = degrees; }
    // In the weapon's own frame: x forward, y to the left.
    const vect2f& GetMuzzleOffset() const { return m_muzzleOffset; }
    void SetMuzzleOffset(const vect2f& offset) { m_muzzleOffset = offset; }

    // --- pacing -------------------------------------------------------------------------
    bool GetIsReady() const { return m_cooldown == 0; }
    int GetCooldown() const { return m_cooldown; }
    int GetShotsLeft() const { return m_shotsLeft; }
    int GetBurstShots() const { return m_burstSize; }
    // Unbounded: a melee strike's pause, or a previous gun's cooldown.
    void AddCooldown(int ms) { m_cooldown += ms; }
    // Counts down by dt, never below 0 (dt > 0) nor above the last period
    // (dt < 0).
    void UpdateCooldown(int dt);
    void RefillBurst();

    // The target's centre is nearer than the range plus its radius.
    bool GetIsInRange(const CEntity* target) const;
    // One aiming step: leads the target, fires when the error lies inside
    // the arc (or the target inside the muzzle radius), then turns. True
    // when a shot was fired; the owner is then disarmed (it gave itself away).
    bool AimAndFire(int dt, CEntity* target);
    // One shot at the point if the weapon is ready.
    bool TryFire(const vect2f& aimPoint, CEntity* target);
    // A flash at the muzzle along the facing, added to the world (no effect
    // when the effects make none).
    void SpawnMuzzleFlash(const char* animation);

private:
    CEntity* m_owner;
    float m_angle;
    vect2f m_muzzleOffset;
    int m_cooldownPeriod = 0;
    int m_cooldown = 0;
    int m_burstSize = 0;
    int m_shotsLeft = 0;
};
