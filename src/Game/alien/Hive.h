#pragma once

#include "alien/BoneShield.h"
#include "engine/ClampedCounter.h"
#include "world/contracts/Hive.h"
#include "world/core/BleedEmitter.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

#include <string>

class TiXmlElement;

// The alien structure on an alien-held capture point: the great, slow target
// the marines must destroy to take the point. It emerges (spawning), stays
// young and passive for a few seconds, then grows up: from then on every
// point of damage it takes is stored as spawn energy and spent on defenders
// thrown towards the attacker (or, under the hive-spikes mutation, on poison
// spit shots). It regenerates after a quiet spell. It sends no waves: its
// capture point does, and grows it.
//
// Made by the capture point (by class name "CHive"), by level files and, via
// the point, by scripts. Main thread.
class CHive : public CEntity, public IHive
{
public:
    // decal: lay the infestation stain under the hive.
    CHive(IEntityWorld* world, const vect2f& position, bool decal);
    ~CHive() override;

    // --- the entity's slots ----------------------------------------------------------
    void Die(int overkill) override;
    void Update(int dt) override;
    // "defenceless" ("true" only) and "attachtopoint" (a capture point's id).
    void LoadFromXML(const TiXmlElement* element) override;
    // Scaled by type and age; feeds the defence; may raise the bone shield.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAreaDamaged() override;
    void OnAddedToWorld(IEntityWorld* world) override;
    void OnMutationActivated(int mutation) override;
    void OnMutationDeactivated(int mutation) override;

    // --- its life, as the capture point drives it ---------------------------------------
    void SetCapturePoint(CEntity* point) override;
    // Ends the emerging phase at once: notable, shootable, solid.
    void FinishSpawning() override;
    // Cuts the youth short; the hive matures unless it is defenceless.
    void EndYouth() override;
    // The top level's hive: a million hit points, the same share of them left.
    void UpgradeHealth() override;
    // Young while defenceless or while the youth timer runs.
    bool GetIsYoung() const;
    bool GetIsYouthRunning() const override { return !m_youthTimer.IsZero(); }
    bool GetIsSpawning() const { return !m_spawnPhase.IsZero(); }

    // --- for tests and the HUD ----------------------------------------------------------------
    const CClampedCounter& GetSpawnEnergy() const { return m_spawnEnergy; }
    const CClampedCounter& GetYouthTimer() const { return m_youthTimer; }
    int GetLastAttacker() const { return m_lastAttacker; }
    bool GetIsDefenceless() const { return m_defenceless; }
    const CBoneShield& GetBoneShield() const { return m_boneShield; }
    // "HiveYoung", "HiveNormal" or "HiveMature".
    const char* GetAnimationPrefix() const;

    static constexpr int kHitPoints = 560000;
    static constexpr int kUpgradedHitPoints = 1000000;
    static constexpr int kDefenderSpawnCost = 3733;

private:
    // "Growing" always starts at once; "Idle" and "Attack" wait for the
    // running animation to end.
    void PlayStateAnimation(const char* suffix);
    void Mature();
    void SpawnRegenerationBots();
    // Three shelled eggs around the hive as it dies under mimicry.
    void SpawnMimicEggs();
    // The defence check; true when it counted as an attack.
    bool Defend();
    bool SpitAtAttacker(CEntity* attacker);
    bool SpawnDefenders(CEntity* attacker);
    void ThrowDebris(int type, const vect2f& direction);
    bool IsMutationActive(int mutation) const;

    CClampedCounter m_spawnPhase{1, 1};
    CClampedCounter m_regenDelay{5000, 5000};
    CClampedCounter m_youthTimer;
    CClampedCounter m_boneShieldCooldown{30000, 0};
    CClampedCounter m_spawnCheckTimer{100, 0};
    CClampedCounter m_spawnEnergy{60000, 0};
    int m_lastAttacker = 0;
    EHandle<> m_capturePoint;
    int m_debrisThreshold = 10000;
    int m_debrisDamage = 0;
    bool m_hasInfestDecal;
    bool m_defenceless = false;
    CBoneShield m_boneShield;
    std::string m_attachToPoint;
    CEntityRings m_rings;
    CRangeRing m_reachRing; // the regeneration bots' reach
    // Blood spurts from the wounds for a while after each hit.
    CBleedEmitter m_bleed;
};
