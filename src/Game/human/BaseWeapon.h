#pragma once

#include "engine/Vect2f.h"

class CEntity;
class IEntityWorld;

// The numbers that set one weapon kind apart. Each kind keeps one constant
// instance beside its Fire and hands it to the base, which reads it for the
// aiming and the pacing. A kind that draws one of these numbers anew (a
// burst's pause, a volley's length, a bullet's speed) keeps the lowest value
// here and overrides that getter.
struct WeaponNumbers
{
    // World units per second; never zero (the lead divides by it).
    float projectileSpeed = 1.0f;
    // Degrees per second.
    float maxTurnRate = 0.0f;
    // Degrees: the weapon fires only while its error is below this.
    float fireArc = 0.0f;
    // Cooldown after a shot inside a burst, and after a burst's last shot (ms).
    int shotInterval = 0;
    int burstInterval = 0;
    int burstSize = 1;
    // The damage-type bit it deals: owners skip targets immune to it.
    int damageType = 0;
    float range = 0.0f;
    // Distance from the owner's centre inside which its bullets hit nothing.
    float armingRadius = 0.0f;
};

// The gun of a marine, a turret, a bunker or a spider robot. It is not an
// entity: it lives inside its owner, which creates it, drives it once per
// step and deletes it, and every position, team and world it uses is the
// owner's. The base turns a facing angle towards a moving target at a
// bounded rate, leads the target by the projectile's flight time, fires
// only while the target lies inside the firing arc, and paces shots in
// bursts. Each concrete weapon gives its numbers as a WeaponNumbers table
// and makes its projectiles, sounds and flashes in Fire.
//
// Calling order, once per step: UpdateCooldown(dt), then AimAndFire(dt,
// target) when the owner has a target. Main thread only (the owner's serial
// update); random draws come from the simulation generator.
class CBaseWeapon
{
public:
    // The facing starts at a random whole degree from 0 to 360. numbers must
    // outlive the weapon (the kinds pass a constant; the base keeps a pointer).
    CBaseWeapon(CEntity* owner, const WeaponNumbers& numbers);
    // Owners release their gun through this base.
    virtual ~CBaseWeapon();
    CBaseWeapon(const CBaseWeapon&) = delete;
    CBaseWeapon& operator=(const CBaseWeapon&) = delete;

    // --- what each weapon supplies ------------------------------------------------
    // Creates the shot. muzzle: the muzzle offset already turned into world
    // axes (relative to the owner's position); aimPoint: the world point shot at.
    virtual void Fire(const vect2f& muzzle, const vect2f& aimPoint, CEntity* target) = 0;
    // Each of these returns the table's number unless the kind draws it; a
    // drawn one is asked once per use, so the calls are part of a replay.
    virtual float GetProjectileSpeed();
    virtual int GetBurstInterval();
    virtual int GetBurstSize();
    // Distance beyond the target, along the line of fire, added to the aim point.
    virtual float GetAimOvershoot(CEntity* target);

    // --- the kind's fixed numbers (see WeaponNumbers) --------------------------------
    const WeaponNumbers& GetNumbers() const { return *m_numbers; }
    float GetMaxTurnRate() const { return m_numbers->maxTurnRate; }
    float GetFireArc() const { return m_numbers->fireArc; }
    int GetShotInterval() const { return m_numbers->shotInterval; }
    int GetDamageType() const { return m_numbers->damageType; }
    float GetRange() const { return m_numbers->range; }
    float GetArmingRadius() const { return m_numbers->armingRadius; }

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
    // Where the target will be when a shot reaches it: five rounds of
    // flight time from the owner at the projectile speed, which is asked
    // for anew in each round (a gun of random speed draws five times).
    vect2f LeadTarget(const CEntity* target);

    CEntity* m_owner;
    const WeaponNumbers* m_numbers;
    float m_angle;
    vect2f m_muzzleOffset;
    int m_cooldownPeriod = 0;
    int m_cooldown = 0;
    int m_burstSize = 0;
    int m_shotsLeft = 0;
};
