#pragma once

#include "alien/BaseZombie.h"
#include "alien/TremorWave.h"
#include "engine/ClampedCounter.h"
#include "map/Path.h"
#include "world/core/BleedEmitter.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

#include <deque>

// A small alien structure that charges while enemies are near (and when
// hit) and then pours its whole charge out at once: about a hundred
// creatures of one kind, one per step, sent along a path to the aliens'
// present target. Tremor rings converge on it as it charges and it flashes
// near the end; a ring of bone walls guards it. Placed by levels
// ("CNecronode", element "kind"), by the random-map arranger, or grown by a
// deploying CNecronodeSpawner. Main thread.
class CNecronode : public CEntity
{
public:
    // The creature kinds a burst pours out; a level's "kind" element names
    // them "NORMAL", "BRUTE", "SPITTER" and "MIMIC".
    enum ESpawnType
    {
        ST_ZOMBIE = 0,
        ST_BRUTE = 1,
        ST_SPITTER = 2,
        ST_KAMI = 3,
    };

    CNecronode(IEntityWorld* world, const vect2f& position);
    ~CNecronode() override;

    void Draw() override;
    void Update(int dt) override;
    void LoadFromXML(const TiXmlElement* element) override;
    // The death throes once, however often it is killed in a step.
    void Kill() override;
    // Every hit but poison charges it.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    void OnThreatNearby(CEntity* threat) override;

    // --- the level script's switches -----------------------------------------------------
    // A number that is no kind changes nothing.
    void SetSpawnType(int type);
    void FillSpawnCounter() { m_spawnEnergy.SetValue(m_spawnEnergy.GetMaximum()); }

    // --- for tests -------------------------------------------------------------------------
    // kIdle, or the kind being poured out.
    int GetMode() const { return m_mode; }
    ESpawnType GetSpawnType() const { return m_spawnType; }
    const CClampedCounter& GetSpawnEnergy() const { return m_spawnEnergy; }
    const CClampedCounter& GetAlertTimer() const { return m_alertTimer; }
    const CPath& GetBurstPath() const { return m_path; }
    const std::deque<CTremorWave>& GetWaves() const { return m_waves; }

    static constexpr int kIdle = 4;
    static constexpr int kHitPoints = 500000;
    static constexpr int kCreatureCost = 234;
    static constexpr int kFullCharge = 23400;
    static constexpr float kAlertRange = 60.0f;
    static constexpr int kGuardWalls = 10;

private:
    // Starts a burst when idle and charged, towards the aliens' target.
    void Activate();
    void PlaceBulwarkRing();
    void PourOneCreature();
    void AddTremorRing();
    // Charges the energy; a full one starts a burst.
    void Charge(int amount);

    int m_mode = kIdle;
    ESpawnType m_spawnType;
    CClampedCounter m_spawnEnergy{kFullCharge, 0};
    CClampedCounter m_alertTimer{5000, 0};
    CClampedCounter m_waveTimer{0, 0};
    int m_debrisThreshold = 15000;
    int m_debrisDamage = 0;
    CPath m_path;
    CEntityRings m_rings;
    CRangeRing m_alertRing;
    std::deque<CTremorWave> m_waves;
    CBleedEmitter m_bleed;
};

// The walker a protohive attack sends along its lit path: when an enemy
// comes within kDeployRange of it somewhere it may settle (away from capture
// points and other alien buildings), it turns into a fully charged
// necronode, which that enemy's presence sets off at once. Main thread.
class CNecronodeSpawner : public CBaseZombie
{
public:
    CNecronodeSpawner(IEntityWorld* world, const vect2f& position);
    ~CNecronodeSpawner() override;

    void Update(int dt) override;
    // Leaves a charged necronode where it may settle, once.
    void Kill() override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnThreatNearby(CEntity* threat) override;

    bool GetCanDeploy() const { return m_canDeploy; }

    static constexpr float kDeployRange = 48.0f;

private:
    bool m_canDeploy = false;
    CClampedCounter m_deployCheckTimer{500, 500};
};
