#pragma once

#include "alien/BoneShield.h"
#include "engine/ClampedCounter.h"
#include "engine/Colour.h"
#include "engine/CheckedNumber.h"
#include "world/core/BleedEmitter.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

// The level's great alien structure, placed by hand ("CHiveBoss") and run by
// its level script: the script picks what it sends out, whether it bleeds,
// whether it is invulnerable, how much damage it shrugs off and how high its
// health may climb. Between those switches it acts on its own: it
// regenerates, pours creatures around itself while enemies are near, throws
// up a bone shield against whoever hurts it, sets the guardians of nearby
// capture points and hardpoints on its attacker, and keeps five heal bots.
// It never grows and pays no kill reward itself: the script decides what its
// death means. Main thread.
class CHiveBoss : public CEntity
{
public:
    // The creatures it sends out (the scripts' PHSpawnType).
    enum ESpawnType
    {
        ST_ZOMBIE = 0,
        ST_BRUTE = 1,
        ST_SPITTER = 2,
        ST_KAMI = 3,
        ST_NONE = 4,
    };

    CHiveBoss(IEntityWorld* world, const vect2f& position);
    ~CHiveBoss() override;

    void Die(int overkill) override;
    void Draw() override;
    void Update(int dt) override;
    // Resisted, then scaled by type; in god mode nothing gets through.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    // An enemy close by keeps the offensive spawning going.
    void OnThreatNearby(CEntity* threat) override;

    // --- the level script's switches -------------------------------------------------------
    // Also fills the spawn energy, so a new kind starts with a burst.
    void SetDefensiveSpawn(int type);
    void SetBleeding(bool bleeding);
    void SetGodMode(bool godMode) { m_godMode = godMode; }
    // Incoming damage is divided by it (not the scripts' DamageKill).
    void SetDamageResistance(float resistance) { m_damageResistance = resistance; }
    // The health share never rises above it.
    void LockMaxHPFraction(float fraction) { m_maxHPFraction = CheckedFraction(fraction); }

    // --- for tests and the HUD -----------------------------------------------------------
    ESpawnType GetSpawnType() const { return m_spawnType; }
    bool GetGodMode() const { return m_godMode; }
    bool GetIsBleeding() const { return m_bleed.GetMinimum() > 0; }
    float GetDamageResistance() const { return m_damageResistance; }
    float GetMaxHPFraction() const { return m_maxHPFraction; }
    const CClampedCounter& GetSpawnEnergy() const { return m_spawnEnergy; }
    const CClampedCounter& GetAlertTimer() const { return m_alertTimer; }
    const CBoneShield& GetBoneShield() const { return m_boneShield; }

    static constexpr int kHitPoints = 15000000;
    static constexpr float kRadius = 10.0f;
    static constexpr int kHealBots = 5;
    static constexpr float kHealBotRange = 60.0f;

private:
    void SpawnRegenerationBots();
    // One draw decides whether a creature of the spawn type comes.
    void TrySpawnOffensive(const vect2f& position, float angleDegrees);
    // The guardians of every capture point and hardpoint that can see the
    // attacker take it as their target.
    void AlertGuardians(CEntity* attacker);
    void ThrowDebris(int type, const vect2f& direction);

    CClampedCounter m_regenDelay{5000, 5000};
    CClampedCounter m_boneShieldCooldown{10000, 0};
    CClampedCounter m_alertTimer{5000, 0};
    CClampedCounter m_spawnEnergy{15000, 0};
    CClampedCounter m_guardianAlertCooldown{3000, 3000};
    int m_debrisThreshold = 20000;
    int m_debrisDamage = 0;
    CBoneShield m_boneShield;
    CEntityRings m_rings;
    CRangeRing m_reachRing; // the heal bots' reach
    CBleedEmitter m_bleed;
    float m_maxHPFraction = 1.0f;
    float m_damageResistance = 2.0f;
    bool m_godMode = false;
    ESpawnType m_spawnType = ST_NONE;
    bool m_looksLoaded = false;
    CColour m_godColour1;
    CColour m_godColour2;
    CColour m_bleedColour;
};
