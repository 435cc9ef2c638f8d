#pragma once

#include "alien/BaseZombie.h"
#include "engine/ClampedCounter.h"
#include "world/contracts/GuardianBase.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

// A tough alien structure that keeps a ring of units around itself and
// replaces the ones that die: spitting towers, mimic eggs or guardian sand
// kings, by its kind. It regenerates fast, keeps a bone wall on itself and
// one heal bot, and as a guardian base lets a hive boss set its sand kings
// on an attacker. From levels ("CTowerHardpoint" with "kind", or the class
// name of a kind), from the random-map arranger, and from a deploying
// CHardpointSpawner. Main thread.
class CTowerHardpoint : public CEntity, public CGuardianBase
{
public:
    enum EKind
    {
        HK_TOWERS = 0,
        HK_MIMICS = 1,
        HK_GUARDS = 2,
    };

    // A kind outside 0..2 keeps towers.
    CTowerHardpoint(IEntityWorld* world, const vect2f& position, int kind);
    ~CTowerHardpoint() override;

    void Die(int overkill) override;
    void Update(int dt) override;
    // "kind": "TOWERS", "MIMICS" or "GUARDIANS".
    void LoadFromXML(const TiXmlElement* element) override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    // Each of its sand kings without a target takes the threat.
    void UpdateGuardians(CEntity* threat) override;

    // "CTowerHardpoint_Towers", "_Mimics" or "_Guards": how spawner effects
    // and the level name a kind.
    static const char* GetClassName(int kind);
    // The unit slots a kind keeps filled.
    static int GetSlotCount(int kind);

    int GetKind() const { return m_kind; }
    float GetBaseAngle() const { return m_baseAngle; }
    CEntity* GetUnit(int slot) const { return m_units[slot].GetPtr(); }
    CEntity* GetBulwark() const { return m_bulwark.GetPtr(); }
    const CClampedCounter& GetSpawnTimer() const { return m_spawnTimer; }

    static constexpr int kMaxSlots = 7;
    static constexpr int kHitPoints = 1500000;
    static constexpr float kUnitDistance = 5.0f;
    static constexpr float kUnitClearance = 1.5f;
    static constexpr int kRefillMs = 15000;
    static constexpr int kBulwarkMs = 11000;
    static constexpr float kHealBotRange = 50.0f;

private:
    void MakeBulwark();
    void SpawnHealBot();
    void RefillSlots();
    // The kind's unit at the spot, not yet in the world; null when none.
    CEntity* MakeUnit(const vect2f& spot);

    int m_kind;
    float m_baseAngle;
    EHandle<> m_units[kMaxSlots];
    EHandle<> m_bulwark;
    CClampedCounter m_regenDelay{10000, 10000};
    CClampedCounter m_bulwarkTimer{kBulwarkMs, kBulwarkMs};
    CClampedCounter m_spawnTimer{kRefillMs, 0};
    bool m_firstSpawn = true;
    CEntityRings m_rings;
    CRangeRing m_reachRing; // the heal bot's reach
};

// The walker a hardpoint attack sends along its lit path: it does not fight
// to the death. When an enemy comes within kDeployRange, or its walk ends,
// it settles into a hardpoint of its kind where it may (away from capture
// points, unless the level's "HiveCtrAttack" rule is set, and from other
// alien buildings); elsewhere it just dies. Main thread.
class CHardpointSpawner : public CBaseZombie
{
public:
    CHardpointSpawner(IEntityWorld* world, const vect2f& position, int kind);
    ~CHardpointSpawner() override;

    void Update(int dt) override;
    // Leaves a hardpoint where it may settle, once.
    void Kill() override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnThreatNearby(CEntity* threat) override;

    int GetKind() const { return m_kind; }
    bool GetCanDeploy() const { return m_canDeploy; }

    static constexpr float kDeployRange = 32.0f;

private:
    bool m_canDeploy = false;
    CClampedCounter m_deployCheckTimer{0, 0};
    int m_kind;
};
