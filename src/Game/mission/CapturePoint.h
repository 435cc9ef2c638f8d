#pragma once

#include "alien/MineSpawner.h"
#include "audio/SoundHandle.h"
#include "engine/ClampedCounter.h"
#include "mission/CapturePointRing.h"
#include "mission/CapturePointWaves.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/EntityRings.h"
#include "world/contracts/GuardianBase.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerHandle.h"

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
    CCapturePointWaves& GetWaves() { return m_waves; }
    const CCapturePointWaves& GetWaves() const { return m_waves; }
    int GetSpawnAmount() const override { return m_waves.GetAmount(); }
    float GetSpawnRate() const override { return m_waves.GetEndRate(); }
    void ClearSpawnAmount() override { m_waves.ClearAmount(); }
    // A rate at or below zero (or not a number) sends nothing.
    void SetSpawnParams(int amount, float unused, float rate, int rampMs, bool defensive) override;
    void SetDestination(const vect2f& destination) override { m_waves.SetDestination(destination); }
    // A hundred defenders that stay at the point.
    void ReleaseToAliens() override;

    // --- hive, towers and bunker ------------------------------------------------------------------
    void AttachHive(CEntity* hive) override;
    CEntity* GetHive() const override;
    // One step up the hive levels: level 1 gets its hive (and sends its
    // defenders), 2 and 3 grow it. Restarts the upgrade wait.
    void UpgradeHive();
    int UpgradeHiveTo(int level) override;
    bool CanUpgradeHive() const;
    void ResetUpgradeTimer();
    int GetUpgradeDelay() const;
    const CClampedCounter& GetUpgradeTimer() const { return m_upgradeTimer; }
    // The ring of towers round the point.
    CCapturePointRing& GetTowerRing() { return m_ring; }
    const CCapturePointRing& GetTowerRing() const { return m_ring; }
    void SetTowerRatioKind(int kind) override { m_ring.SetTowerRatioKind(kind); }
    void SpawnMissingTowers() override { m_ring.SpawnMissingTowers(); }
    // The marines' bunker, while the bunker upgrade is active.
    void SpawnBunker();
    void FinishBunker() override;
    CEntity* GetBunker() const { return m_bunker.GetPtr(); }
    const CMineSpawner& GetMineSpawner() const { return m_mineSpawner; }

private:
    // The parts read the hive and the level's switches, and spawn by class.
    friend class CCapturePointRing;
    friend class CCapturePointWaves;

    // The update's steps.
    void UpdateLostHive(bool& ended);
    void UpdateContest(int dt);
    bool ScanPresence(bool& attacker, bool& defender);
    int ComputeCaptureStep(int dt) const;
    void UpdateUpgradeTimer(int dt);
    void UpdateBunker(int dt);
    void UpdateHiveShell();
    void UpdateMines(int dt);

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
    // The level parameter "DefaultHiveTowerCount" (10 by default).
    int GetDefaultTowerCount() const;
    bool IsMutationActive(const char* name) const;
    // A new entity of the class from the level's factory, not yet in the
    // world; null when the level has no maker for it.
    CEntity* SpawnByClass(const char* className, const vect2f& at);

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
    CCapturePointRing m_ring{*this};
    CCapturePointWaves m_waves{*this};
    CClampedCounter m_bunkerTimer{kBunkerRebuildMs, kBunkerRebuildMs};
    bool m_special = false;
    CClampedCounter m_upgradeTimer{1000, 1000};
    CEntityRings m_rings;
    PointerHandle m_capturePointer;
    WeakSoundHandle m_beingLostSound;
    // Looked up at the first draw.
    const CSprite* m_lockSprite = nullptr;
    bool m_lockSpriteLooked = false;
};
