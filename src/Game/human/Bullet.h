#pragma once

#include "world/contracts/BulletSetup.h"
#include "world/core/Entity.h"

#include <string>
#include <vector>

// The projectile of the guns, the chopper's gun and the alien spike
// launchers: flies straight at constant speed (the world moves it by its
// velocity and reports walls), sweeps its path for what it may hit, deals
// damage and knockback, ricochets off hardened or shielded targets, may be
// reflected or stopped by shields, pierces through what it kills, may
// explode at the end of its flight or plant a sticky bomb, and fades out
// when its flight ends.
//
// Code that cannot include the human side (the effects' spike spawner) makes
// it by class name ("CBullet") and sets it up through IBulletSetup.
//
// Main thread (the serial pass), but for the grid queries of its sweep:
// they read nothing but the grid and the bullet, so the parallel pass runs
// them ahead (ThreadedUpdate) and the serial pass takes their candidates
// while the grid and the bullet's path are still those they were run on.
// Random draws (ricochet angle, reflect and shield tests, reflect turn) come
// from the simulation generator in that order.
class CBullet : public CEntity, public IBulletSetup
{
public:
    // Flies from start towards target; shooterKey is the attacker its damage
    // names.
    CBullet(IEntityWorld* world, int shooterKey, TeamId team, const vect2f& start, const vect2f& target,
            float speed, float range, float knockback, int damage);
    // A bullet nobody fired yet, for the class-name maker: Launch gives it
    // everything the other constructor takes.
    explicit CBullet(IEntityWorld* world);
    ~CBullet() override;
    // A hail of fire replaces hundreds of bullets a step: each thread keeps
    // the memory of the bullets it deleted for the next ones it makes, up to
    // kSpareBullets, instead of handing it back to the heap and asking anew.
    // Every bullet is still built and torn down whole; only where it lives
    // is reused.
    static constexpr size_t kSpareBullets = 1024;
    static void* operator new(size_t bytes);
    static void operator delete(void* memory, size_t bytes);

    // Fired anew: position, team, heading, speed, range, knockback and damage.
    void Launch(const BulletLaunch& launch) override;

    // The sweep's grid queries, ahead of Update. A bullet with nothing in
    // its way, whose flight goes on this step, makes its whole update here
    // (it then touches nothing but its own flight), and the serial pass may
    // pass it over (CWorkerPool::NoteUpdatedAhead).
    void ThreadedUpdate(int dt, int workerIndex) override;
    // Takes back an update made ahead, if any, and makes it afresh.
    void Update(int dt) override;
    void OnWallCollision() override;
    // A wall only kills a bullet that cannot explode there and tells no one
    // of its death: then its handler touches nothing but the bullet, and
    // the step may move the other bullets on the worker threads meanwhile.
    bool GetKeepsWallCollisionToItself() const override;
    // The "Bullet" sprite along its heading, in the entity colour (which
    // fades with it).
    void Draw() override;

    // --- set-up, chained ---------------------------------------------------------------
    // Outer radius 1.7 s, collision radius 0.05 s.
    CBullet* SetScale(float scale) override;
    CBullet* SetRadius(float radius) override;
    CBullet* SetDamageType(int type) override;
    CBullet* SetSecondaryDamage(int type, float fraction) override;
    // Factor of a killed target's hit points taken off the damage it carries on.
    CBullet* SetPierceLoss(float loss);
    CBullet* SetArmingDistance(float distance);
    CBullet* SetKnockback(float knockback) override;
    // types 0: never explodes. onEveryHit: explode at every hit it does not
    // fly on from, even on hardened targets.
    CBullet* SetExplosion(int types, int damage, float radius, float impulse, bool onEveryHit);
    CBullet* SetSticky(bool sticky);
    // Appends the target's material ("Flesh", "Building", "SoftBuilding") to
    // the impact sound's name.
    CBullet* SetMaterialImpacts(bool on);
    CBullet* SetImpactEffect(const std::string& sound) override;
    CBullet* SetExplosionSound(const std::string& sound);

    bool GetIsExplosive() const { return m_explosionDamageType != 0; }
    // The explosion where it flies, then it is gone.
    void Explode();

    // One candidate of the sweep; false ends the scan.
    bool TryHit(CEntity* entity);
    // The hit itself; true: the bullet flies on and the scan continues.
    bool Hit(CEntity* entity);

    int GetDamage() const { return m_damage; }
    int GetShooterKey() const { return m_shooterKey; }
    float GetTravelled() const { return m_travelled; }
    float GetRangeLimit() const { return m_rangeLimit; }
    bool GetIsFading() const { return m_fading; }
    float GetScale() const { return m_scale; }

private:
    // Runs TryHit over the candidates until one ends the scan.
    void Scan(const std::vector<CEntity*>& candidates, bool checkContact);
    // Where the bullet goes this step, and whether its path is long enough
    // to sweep as well as its circle.
    vect2f NextPos(int dt) const;
    bool Sweeps(int dt) const;
    // Fills m_touching and m_swept for the bullet at m_pos heading to next;
    // slot: the calling thread's.
    void QueryCandidates(const vect2f& next, bool sweep, int slot);
    // ThreadedUpdate's share of Update when nothing is in the way: true
    // when it made the update.
    bool UpdateAhead(int dt);
    void TakeBackUpdateAhead();

    // The sweep's candidates, as QueryCandidates left them, and what they
    // were worked out from.
    struct SweepQuery
    {
        bool ready = false;
        bool sweep = false;
        unsigned gridVersion = 0;
        vect2f pos;
        vect2f last;
        vect2f next;
        float radius = 0.0f;
    };
    SweepQuery m_query;
    // What an update made ahead changed, as it was before.
    struct MadeAhead
    {
        bool made = false;
        float travelled = 0.0f;
        vect2f last;
        vect2f next;
    };
    MadeAhead m_ahead;
    std::vector<CEntity*> m_touching;
    std::vector<CEntity*> m_swept;

    float m_speed;
    float m_range;
    float m_rangeLimit;
    int m_shooterKey;
    float m_knockback;
    float m_explosionImpulse = 0.0f;
    float m_travelled = 0.0f;
    float m_armingDistance = 0.0f;
    bool m_fading = false;
    int m_fadePeriod = 100;
    int m_fadeLeft = 100;
    int m_damage;
    int m_explosionDamage = 0;
    bool m_explodeOnEveryHit = false;
    bool m_sticky = false;
    float m_secondaryFraction = 0.0f;
    int m_damageType = DT_NORMAL;
    int m_explosionDamageType = 0;
    int m_secondaryDamageType = 0;
    float m_pierceLoss = 1.0f;
    float m_explosionRadius = 0.0f;
    float m_scale = 1.0f;
    vect2f m_lastPos;
    vect2f m_nextPos;
    std::string m_explosionSound;
    std::string m_impactSound;
    bool m_materialImpacts = false;
    // Its glow is in the light map (from its first launch on).
    bool m_glowing = false;
};
