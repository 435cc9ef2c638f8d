#pragma once

#include "engine/ClampedCounter.h"
#include "map/Path.h"
#include "world/contracts/PathWalker.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/EntityWorld.h"

#include <string>

class CAnimation;
class IEffectSpawner;

// What a mobile alien is doing. The sand king adds returning and resting.
enum ZombieState
{
    ZS_IDLE = 0,    // no order
    ZS_MOVING = 1,  // walking to the move target, along the path when one is set
    ZS_CHASING = 2, // chasing the target entity
    ZS_RETURNING = 3,
    ZS_RESTING = 4,
};

// The blast of a suicide alien hits every entity not on the player's side
// with this damage type, aliens included; brutes and sand kings scale it.
constexpr int kBlastDamageType = 128;

// Degrees of the direction in (0, 360]: atan2, with 360 added unless y is
// positive.
float AlienHeading(const vect2f& direction);
// from - to brought into (-180, 180] degrees.
float AlienAngleDiff(float from, float to);

// The base of every mobile alien: what makes the horde hunt the marines.
// It stands, walks to a point or along a path, or chases a target and
// strikes whenever the cooldown allows (the kinds' Attack). Targets come from
// the marines' threat pulse (OnThreatNearby). On the parallel pass each alien
// samples its neighbours through the grid (ThreadedUpdate), at a rate that
// falls as its crowd grows, and on the serial pass it blends the separation
// and the overlap push-out into its velocity, so a horde flows around itself.
// A forgotten alien removes itself when its lifetime runs out, quietly; a
// killed one leaves debris, blood and the kill statistics.
//
// Every draw comes from the simulation generator in a fixed order; the
// per-step path allocates nothing and logs nothing (re-planning a path, rare
// and paced, copies the map's answer).
class CBaseZombie : public CEntity, public IPathWalker
{
public:
    // Draws, in order: the re-plan phase, a spare phase kept so the
    // generator's sequence matches recorded games, the lifetime, the query
    // phase, the query radius and the alert radius.
    CBaseZombie(IEntityWorld* world, const vect2f& position);
    ~CBaseZombie() override;

    void Die(int overkill) override;
    // The neighbour query, then the steering the coming Update is expected
    // to need; on any worker thread.
    void ThreadedUpdate(int dt, int workerIndex) override;
    void Update(int dt) override;
    // Re-plans the alien's own path against the map, nothing else.
    void OnWallCollision() override;
    bool GetKeepsWallCollisionToItself() const override { return true; }
    void OnThreatNearby(CEntity* threat) override;

    // The kind's strike at a target in reach; true when it struck.
    virtual bool Attack(CEntity* target);
    // The handle key of the entity to chase; 0 for none. Not 0: chasing.
    virtual void SetTarget(int handleKey);

    // Looks up name + "Idle", "Walk" and "Attack" and starts idling. Each
    // kind's constructor calls it last.
    void SetAnimationSet(const char* name);
    // Neither changes the state: an idle alien walks what it is given.
    void SetMoveTarget(const vect2f& point);
    void SetPath(const CPath& path) override;
    // A path from here to the point (clearance 4), or none.
    void PathTo(const vect2f& point);
    // Defenders watch a wider ring.
    void SetDefenderAlertRadius();
    // The melee kinds' swipe half a unit ahead.
    void SpawnMeleeSwipe();

    ZombieState GetState() const { return m_state; }
    int GetTarget() const { return m_target; }
    bool GetHasMoveTarget() const { return m_hasMoveTarget; }
    const vect2f& GetMoveTarget() const { return m_moveTarget; }
    const CPath& GetPath() const { return m_path; }
    int GetPathIndex() const { return m_pathIndex; }
    float GetSpeed() const { return m_speed; }
    float GetReach() const { return m_reach; }
    float GetAlertRadius() const { return m_alertRadius; }
    float GetSeparationRadius() const { return m_separationRadius; }
    int GetAverageNeighbours() const { return m_avgNeighbours; }
    const vect2f& GetPushOut() const { return m_pushOut; }
    const vect2f& GetSeparation() const { return m_separation; }
    const CClampedCounter& GetNeighbourTimer() const { return m_neighbourTimer; }
    const CClampedCounter& GetAttackTimer() const { return m_attackTimer; }
    const CClampedCounter& GetRepathTimer() const { return m_repathTimer; }
    const CClampedCounter& GetLifeTimer() const { return m_lifeTimer; }

    static constexpr float kRadius = 0.45f;
    static constexpr float kDefenderAlertRadius = 50.0f;
    static constexpr int kRepathMs = 3000;

protected:
    // The chased entity when it still deserves chasing: alive, notable and
    // not (or no longer) a friend; else null.
    CEntity* GetValidTarget() const;
    // Back on the path where the chase left it.
    void ResumePath();
    // The move target is reached: on to the path's next point, or stop at
    // its end.
    void ArriveAtPathPoint();
    // The level's effects (null in a world without them).
    IEffectSpawner* GetEffects() const;
    bool GetIsMutationActive(int mutation) const;
    // A sound event at the alien.
    void PlaySound(const char* name) const;
    // One step's turn of the facing towards the heading (degrees).
    void TurnTowards(float heading, int dt);

    // What the step's steering is worked out from.
    struct SteeringInput
    {
        vect2f towards; // the move target seen from the alien
        vect2f pushOut;
        vect2f separation;
        float speed;
        float mass;
        float standing; // 1 in reach of the chased target, else 0
    };
    // The part of the input that the Update works out afresh, all floats so
    // that two can be compared bit for bit. The push-out and the separation
    // are left out: only the neighbour query writes them, and it forecasts
    // the steering each time it does.
    struct SteeringForecast
    {
        vect2f towards;
        float speed;
        float mass;
        float standing;
        static SteeringForecast Of(const SteeringInput& input)
        {
            return {input.towards, input.speed, input.mass, input.standing};
        }
    };
    static_assert(sizeof(SteeringForecast) == 5 * sizeof(float), "compared as bytes: no padding");
    struct Steering
    {
        vect2f velocity;
        bool walking = false; // a direction to walk in
        bool turning = false; // fast enough to turn towards the walk
        float heading = 0.0f; // of the velocity, in degrees, when turning
    };
    // The steering of one step: a pure function of its input.
    static Steering Steer(const SteeringInput& input);
    // The parallel pass's forecast of the input the coming Update will have,
    // from the alien as it stands; false where the Update's course depends
    // on what the serial pass alone may do (a raycast to skip ahead, a
    // vanished target, the end of the lifetime).
    bool ForecastSteeringInput(int dt, SteeringInput& input) const;

    CAnimation* m_idleAnim = nullptr;
    CAnimation* m_walkAnim = nullptr;
    CAnimation* m_attackAnim = nullptr;
    float m_speed = 0.0f;
    ZombieState m_state = ZS_IDLE;
    vect2f m_moveTarget;
    bool m_hasMoveTarget = false;
    CPath m_path;
    int m_pathIndex = 0;
    int m_target = 0;
    CClampedCounter m_repathTimer;
    CClampedCounter m_spareTimer;
    CClampedCounter m_attackTimer{700, 700};
    CClampedCounter m_lifeTimer;

    // What the parallel pass writes, on a cache line of its own: the serial
    // Update reads it but never writes it, so the line moves from a worker's
    // core to the main thread's once a step and no other line of the alien
    // follows it.
    alignas(64) CClampedCounter m_neighbourTimer;
    int m_avgNeighbours = 0;
    vect2f m_pushOut;
    vect2f m_separation;
    // The steering worked out on the parallel pass, taken by the Update only
    // when its input is the forecast bit for bit (the forecast stays valid
    // until the next pass: nothing else changes what it was worked from).
    bool m_hasSteeringPlan = false;
    SteeringForecast m_steeringPlanInput{};
    Steering m_steeringPlan;

    float m_separationRadius;
    float m_reach = 0.0f;
    float m_alertRadius;
    int m_damageType = DT_NORMAL;
    float m_threatScaleFar = 0.0f;
    float m_threatScaleNear = 130.0f;
    std::string m_animSetName;
    CEntityRings m_rings;
};
