#pragma once

#include "world/contracts/Grenade.h"
#include "world/contracts/GrenadeSetup.h"
#include "world/core/Entity.h"

#include <string>

// The thrown or launched explosive: marines' frag and concussion grenades,
// the RPG's and the chopper's missiles and the siege gun's shells. It flies
// straight at its target point (speeding up when it has an acceleration)
// and bursts once: within 4 units of the point, on touching an enemy that
// grenades burst on (EF_GRENADE_CONTACT: bulwarks and mimic eggs), or on a
// wall. The blast is the effects' shared explosion, the only way weapons
// deal area damage.
//
// The effects' grenade spawners make it by class name ("CGrenade") and set
// it up through IGrenadeSetup; the spawner of marine grenades lists it in the
// world's grenade list (ER_GRENADE), where IGrenade answers the safety test.
// Main thread.
class CGrenade : public CEntity, public IGrenade, public IGrenadeSetup
{
public:
    // How close to its point a grenade bursts, and how far from its point a
    // position counts as threatened by a grenade in flight.
    static constexpr float kArrivalDistance = 4.0f;
    static constexpr float kDangerRadius = 4.55f;
    static constexpr float kBlastImpulse = 60.0f;

    // A grenade not yet launched, at the position (the factory's maker).
    CGrenade(IEntityWorld* world, const vect2f& position);
    // A launched one: from start at the target, damageTypes its blast's bits.
    CGrenade(IEntityWorld* world, int throwerKey, TeamId team, const vect2f& start, const vect2f& target,
             float speed, int damageTypes);
    ~CGrenade() override;

    // --- set-up (IGrenadeSetup) -------------------------------------------------------------
    void Launch(const GrenadeLaunch& launch) override;
    CGrenade* SetBlastRadius(float radius) override;
    CGrenade* SetDamage(int damage) override;
    // The sound event played where it bursts; empty for none.
    CGrenade* SetExplosionEffect(const std::string& name) override;
    CGrenade* SetAcceleration(float acceleration) override;
    // The distance flown before touching an enemy can set it off.
    CGrenade* SetProximityDelay(float distance);

    // --- the world's safety test (IGrenade) -----------------------------------------------------
    bool GetIsThreatTo(const vect2f& position) const override;

    // --- entity slots -------------------------------------------------------------------------
    void Update(int dt) override;
    void OnWallCollision() override { Explode(); }

    // The blast where it is, then it is gone; at most once.
    void Explode();

    const vect2f& GetTarget() const { return m_target; }
    float GetDistanceLeft() const { return m_distanceLeft; }
    float GetSpeed() const { return m_speed; }
    int GetDamage() const { return m_damage; }
    float GetBlastRadius() const { return m_blastRadius; }
    int GetDamageTypes() const { return m_damageType; }
    int GetShooterKey() const { return m_shooterKey; }

private:
    // The first enemy it touches that grenades burst on, or null.
    CEntity* FindContact();

    int m_shooterKey = 0;
    vect2f m_target;
    float m_distanceLeft = 0.0f;
    float m_speed = 0.0f;
    float m_acceleration = 0.0f;
    float m_proximityDelay = 0.0f;
    int m_damage = 0;
    float m_blastRadius = 0.0f;
    int m_damageType = 0;
    std::string m_explosionSound;
    bool m_exploded = false;
};
