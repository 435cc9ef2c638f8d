#pragma once

#include "alien/MineSpawner.h"
#include "audio/SoundHandle.h"
#include "engine/ClampedCounter.h"
#include "map/Path.h"
#include "world/CapturePoint.h"
#include "world/EHandle.h"
#include "world/Entity.h"
#include "world/EntityRings.h"
#include "world/GuardianBase.h"
#include "world/EntityWorld.h"
#include "world/PointerHandle.h"

#include <vector>

class CSprite;

// One capture point of a level: the marines and the aliens take it from each
// other. The owner level says who holds it (0 the marines, 1 the aliens
// without a hive, 2 to 4 the aliens with a hive of that strength). While one
// side alone stands on it, the other side's hold runs down (2000 ms for the
// marines to take an alien point, 20000 ms for the aliens to take one back,
// 300 ms right after it changed hands), and each change of hands is posted,
// sounded and reported to the mission's end. A point the marines hold raises
// their bunker while the bunker upgrade is active; a point the aliens take
// grows a hive at once and upgrades it every 30 s.
//
// The point is always TEAM_RED, whoever holds it: the presence test tells
// defenders from attackers by comparing a visitor's team with the owner.
// It takes no damage. Every call runs on the main thread (the world's serial
// entity pass); its random draws come from the simulation generator.
class CCapturePoint : public CEntity, public ICapturePoint, public CGuardianBase
{
public:
    static constexpr float kRadius = 4.0f;
    // Visitors count within their own radius plus this of the point.
    static constexpr float kPresenceReach = 6.0f;
    static constexpr int kMarineHoldMs = 20000; // the aliens' contest for a marine point
    static constexpr int kAlienHoldMs = 2000;   // the marines' contest for an alien point
    static constexpr int kFreshContestMs = 300; // either contest right after a change of hands
    static constexpr int kChangeCooldownMs = 10000;
    static constexpr int kBunkerRebuildMs = 5000;
    static constexpr int kTopHiveLevel = 4;
    // Towers stand this far out (give or take half a unit), each needing a
    // wall-free circle of kTowerClearance.
    static constexpr float kTowerDistance = 10.5f;
    static constexpr float kTowerClearance = 1.5f;

    CCapturePoint(IEntityWorld* world, const vect2f& position);
    ~CCapturePoint() override;

    // --- the entity ---------------------------------------------------------------------------
    void Draw() override;
    void Update(int dt) override;
    // The level file's "destination", "locked", "special", "capturable",
    // "towerRatio", "polarized", "numtowers", "maxupgrade" and "upgrade".
    void LoadFromXML(const TiXmlElement* element) override;
    // Grows the hive to the level the file asked for.
    void PostLoad(float scale) override;
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    void OnAddedToWorld(IEntityWorld* world) override;
    // Guardians give way to towers, mines go with their mutation.
    void OnMutationDeactivated(int mutation) override;
    // Every sand king of the ring without a target takes the threat.
    void UpdateGuardians(CEntity* threat) override;

    // --- who holds it ---------------------------------------------------------------------------
    bool IsLocked() const override { return m_ownerLevel == 0; }
    int GetOwnerLevel() const override { return m_ownerLevel; }
    void SetOwnerLevel(int level) override;
    bool HasLiveUpgradedHive() const override;
    bool CanChangeHands() const override;
    float GetCaptureProgress() const override;
    bool TakeOverByAliens() override;
    void SetAttackState(bool special, bool notify) override;
    void SetCapturable(bool capturable) override { m_capturable = capturable; }
    bool GetIsCapturable() const { return m_capturable; }
    bool GetIsSpecial() const { return m_special; }
    // The contest ran in the last update.
    bool GetIsBeingCaptured() const { return m_beingCaptured; }
    const CClampedCounter& GetCaptureTimer() const { return m_captureTimer; }
    // The highest level the hive may reach here: the file's "maxupgrade",
    // else the level's.
    int GetMaxLevel() const;

    // --- the aliens it sends --------------------------------------------------------------------
    int GetSpawnAmount() const override { return m_spawnAmount; }
    float GetSpawnRate() const override { return m_spawnEndRate; }
    void ClearSpawnAmount() override { m_spawnAmount = 0; }
    // A rate at or below zero (or not a number) sends nothing.
    void SetSpawnParams(int amount, float unused, float rate, int rampMs, bool defensive) override;
    void SetDestination(const vect2f& destination) override;
    const vect2f& GetDestination() const { return m_destination; }
    // A hundred defenders that stay at the point.
    void ReleaseToAliens() override;
    // The kind of alien the running order sends (0 basic, 1 spitter, 2 brute,
    // 3 sand king, 4 enraged) and the ms between two of them.
    int GetSpawnKind() const { return m_spawnKind; }
    int GetSpawnPeriod() const { return m_spawnPeriod; }
    // The path every alien sent gets a copy of; empty while they stay here.
    const CPath& GetPath() const { return m_path; }

    // --- hive, towers and bunker ------------------------------------------------------------------
    void AttachHive(CEntity* hive) override;
    CEntity* GetHive() const override;
    // One step up the hive levels: level 1 gets its hive (and sends its
    // defenders), 2 and 3 grow it. Restarts the upgrade wait.
    void UpgradeHive();
    void UpgradeHiveTo(int level) override;
    bool CanUpgradeHive() const;
    void ResetUpgradeTimer();
    int GetUpgradeDelay() const;
    const CClampedCounter& GetUpgradeTimer() const { return m_upgradeTimer; }
    // Empties the ring (towers in it stay in the world, untracked) and makes
    // that many empty slots; below zero counts as none.
    void SetTowerCount(int count);
    int GetTowerCount() const { return static_cast<int>(m_towerSlots.size()); }
    void SetTowerRatioKind(int kind) override;
    int GetTowerRatio() const { return m_towerRatio; }
    bool GetIsPolarized() const { return m_polarized; }
    void SpawnMissingTowers() override;
    // A tower (or, under the guardians' mutation, a sand king) for the slot,
    // on the ring's free ground; none when walls leave no room outside the
    // point. Grown: at once in its finished state.
    void SpawnTower(int slot, bool grown);
    CEntity* GetTowerInSlot(int slot) const;
    // The class the ring's rule gives the slot: "CCactus" or "CSpawnNode".
    const char* GetTowerClassForSlot(int slot) const;
    void SetTowerRatio(int ratio) { m_towerRatio = ratio; }
    void SetPolarized(bool polarized) { m_polarized = polarized; }
    const CClampedCounter& GetTowerRespawnTimer() const { return m_towerRespawnTimer; }
    // The marines' bunker, while the bunker upgrade is active.
    void SpawnBunker();
    void FinishBunker() override;
    CEntity* GetBunker() const { return m_bunker.GetPtr(); }
    const CMineSpawner& GetMineSpawner() const { return m_mineSpawner; }

private:
    // The update's steps.
    void UpdateLostHive(bool& ended);
    void UpdateContest(int dt);
    bool ScanPresence(bool& attacker, bool& defender);
    int ComputeCaptureStep(int dt) const;
    void UpdateUpgradeTimer(int dt);
    void UpdateBunker(int dt);
    void UpdateHiveShell();
    void UpdateSpawning(int dt);
    void UpdateMines(int dt);
    void UpdateTowerRing(int dt);

    void OnTakenByMarines();
    void OnTakenByAliens();
    // Posts the change, sounds it and tells the mission's end.
    void AnnounceChange(NotificationType type, const char* sound);
    void ReportChange();
    void ReleaseCapturePointer();
    // The hive attached and alive, or null.
    CEntity* GetLiveHive() const;
    bool GetLevelRule(const char* name) const;
    float GetLevelParam(const char* name, float fallback) const;
    bool IsMutationActive(const char* name) const;
    // A new entity of the class from the level's factory, not yet in the
    // world; null when the level has no maker for it.
    CEntity* SpawnByClass(const char* className, const vect2f& at);

    float m_spawnStartRate = 1.0f;
    float m_spawnEndRate = 1.0f;
    int m_spawnAmount = 0;
    int m_spawnPeriod = 1000;
    int m_spawnCountdown = 0;
    CClampedCounter m_spawnRamp{0, 0};
    vect2f m_destination;
    CPath m_path;
    int m_maxUpgrade = -1;
    int m_ownerLevel = 1;
    CClampedCounter m_captureTimer{kAlienHoldMs, kAlienHoldMs};
    CClampedCounter m_changeCooldown{kChangeCooldownMs, 0};
    bool m_beingCaptured = false;
    bool m_capturable = true;
    int m_hiveKey = 0;
    EHandle<> m_bunker;
    // The aliens' mine field around the point, sown under ZU_ZOMBIE_MINES.
    CMineSpawner m_mineSpawner{this};
    std::vector<EHandle<>> m_towerSlots;
    int m_towerRatio = 1;
    bool m_polarized = false;
    float m_towerBaseAngle = 0.0f;
    CClampedCounter m_towerRespawnTimer{3300, 3300};
    CClampedCounter m_bunkerTimer{kBunkerRebuildMs, kBunkerRebuildMs};
    float m_lastHiveHealth = 0.0f;
    int m_spawnKind = 0;
    bool m_special = false;
    CClampedCounter m_upgradeTimer{1000, 1000};
    CEntityRings m_rings;
    PointerHandle m_capturePointer;
    WeakSoundHandle m_beingLostSound;
    // Looked up at the first draw.
    const CSprite* m_lockSprite = nullptr;
    bool m_lockSpriteLooked = false;
};
