#pragma once

#include "audio/SoundHandle.h"
#include "engine/ClampedCounter.h"
#include "world/core/Entity.h"

#include <functional>
#include <string>

class CSprite;

// The player's support helicopter. Nobody commands it: it is made outside
// the map edge with a mission (a ChopperOrder from world/contracts/HumanForces.h, a
// point and a text), flies there on a small flight model of its own, carries
// the mission out (a missile strike followed by a cannon run, a fly-by, a
// delivery, a hover or a reinforcement drop) and flies back off the map,
// where it kills itself. It drops nothing itself: a delivery only posts
// NT_CHOPPER_DELIVERY, and the level script decides what arrived.
//
// Its flag word is 0: projectiles pass it, it collides with nothing and it
// may leave the map. The world moves it by its velocity.
//
// The rotor loop is held by its sound handle only: once the audio pool gives
// the voice to another sound the handle is detached and every call on it is
// silent, so the chopper can never move or stop someone else's voice.
//
// Main thread; every random draw comes from the simulation generator.
class Chopper : public CEntity
{
public:
    // The cannon shot's numbers (also what its tests check).
    static constexpr int kGunDamage = 14655;
    static constexpr float kGunRange = 70.0f;
    static constexpr float kGunArmingDistance = 40.0f;
    // Within this distance of the mission point a strike fires.
    static constexpr float kStrikeRing = 78.0f;
    static constexpr int kMissilesPerAmmoK = 20;
    static constexpr int kCannonShotsPerAmmoK = 25;

    Chopper(IEntityWorld* world, const vect2f& position);
    ~Chopper() override;

    // --- missions (also the Lua class's) --------------------------------------------------
    // Takes effect at the next strike mission.
    void SetAmmoK(float factor) { m_ammoK = factor; }
    // A strike order refills its shots (20 missiles or 25 cannon shots,
    // times the ammunition factor, truncated); every order restarts the
    // 1000 ms pause that follows a strike's last shot.
    void SetMission(int order, const vect2f& point, const std::string& text);
    // What a reinforcement drop calls once the chopper is over its point.
    void SetReinforcementDrop(std::function<void(const vect2f&)> drop) { m_reinforcementDrop = std::move(drop); }

    int GetOrder() const { return m_order; }
    const vect2f& GetTargetPoint() const { return m_targetPoint; }
    const std::string& GetDeliveryText() const { return m_deliveryText; }
    float GetAmmoK() const { return m_ammoK; }
    const CClampedCounter& GetShotsLeft() const { return m_shotsLeft; }
    const CClampedCounter& GetShotTimer() const { return m_shotTimer; }
    float GetTurnRate() const { return m_turnRate; }
    float GetRotorAngle() const { return m_rotorAngle; }
    const SoundHandle& GetRotorSound() const { return m_rotorSound; }

    // --- entity slots -----------------------------------------------------------------------
    void Update(int dt) override;
    void Draw() override;
    // The rotor fades over 500 ms.
    void Kill() override;

    // --- the strike's helpers ------------------------------------------------------------------
    // A uniformly random enemy within the radius of the centre that the
    // cannon may hit, preferring those on the side the direction points to;
    // null when there is none.
    CEntity* PickStrikeTarget(const vect2f& centre, float radius, const vect2f& direction);
    // One cannon shot from start at the aim, spread by about a degree.
    void GunShot(const vect2f& start, const vect2f& aim);

private:
    // Thrusts along and across the heading for this step.
    void Steer(int dt, float approach, float braking, float& forward, float& side);
    void Arrive();
    void UpdateStrike(int dt, float distance);
    void FireStrikeShot();
    // The arrival notice (when the mission has a text) and the drop sound.
    void ReportArrival();
    float GetExitDistance() const;

    int m_order = 0;
    vect2f m_targetPoint;
    float m_rotorAngle = 0.0f;
    float m_turnRate = 0.0f;
    CClampedCounter m_strikeDelay{0, 0};
    std::string m_deliveryText;
    SoundHandle m_rotorSound;
    vect2f m_firePoints[2];
    CClampedCounter m_shotsLeft{30, 30};
    CClampedCounter m_shotTimer{250, 250};
    float m_ammoK = 1.0f;
    std::function<void(const vect2f&)> m_reinforcementDrop;
    const CSprite* m_bladesSprite = nullptr;
};
