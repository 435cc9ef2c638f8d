#pragma once

#include "engine/ClampedCounter.h"
#include "world/core/EHandle.h"

#include <vector>

class CCapturePoint;
class CEntity;

// The ring of towers round a capture point the aliens hold: its slots, which
// kind of tower each one grows (cacti, spawn nodes, or sand kings under the
// guardians' mutation), and the waits before a lost one grows back. Owned by
// its point, which it reads for the hive, the level's switches and the world.
// Main thread; its random draws come from the simulation generator.
class CCapturePointRing
{
public:
    explicit CCapturePointRing(CCapturePoint& point) : m_point(point) {}
    CCapturePointRing(const CCapturePointRing&) = delete;
    CCapturePointRing& operator=(const CCapturePointRing&) = delete;

    // The most slots a ring has, whatever a level asks for.
    static constexpr int kMaxTowerCount = 100;

    // Empties the ring (towers in it stay in the world, untracked) and makes
    // that many empty slots; below zero counts as none, beyond
    // kMaxTowerCount as that many (logged).
    void SetTowerCount(int count);
    int GetTowerCount() const { return static_cast<int>(m_slots.size()); }
    // 0: spawn nodes only, 1: cacti only, 2: the two kinds in turn (which
    // one leads drawn by a coin flip), 3: as 2, each kind on an arc of its own.
    void SetTowerRatioKind(int kind);
    int GetRatio() const { return m_ratio; }
    void SetRatio(int ratio) { m_ratio = ratio; }
    bool GetIsPolarized() const { return m_polarized; }
    void SetPolarized(bool polarized) { m_polarized = polarized; }
    // The angle of slot 0, in radians.
    void SetBaseAngle(float angle) { m_baseAngle = angle; }
    const CClampedCounter& GetRespawnTimer() const { return m_respawnTimer; }

    // Grown, at once in their finished state.
    void SpawnMissingTowers();
    // A tower (or, under the guardians' mutation, a sand king) for the slot,
    // on the ring's free ground; none when walls leave no room outside the
    // point. Grown: at once in its finished state.
    void SpawnTower(int slot, bool grown);
    CEntity* GetInSlot(int slot) const;
    // The class the ring's rule gives the slot: "CCactus" or "CSpawnNode".
    const char* GetClassForSlot(int slot) const;

    // Forgets the fallen, runs the waits and grows one tower back when the
    // hive is healthy enough for the towers left.
    void Update(int dt);
    // The guardians' mutation has ended: each guardian's place goes back to
    // a tower, growing from scratch.
    void ReplaceGuardians();
    // Every guardian of the ring considers the threat.
    void GuardAgainst(CEntity* threat);

private:
    CCapturePoint& m_point;
    std::vector<EHandle<>> m_slots;
    int m_ratio = 1;
    bool m_polarized = false;
    float m_baseAngle = 0.0f;
    CClampedCounter m_respawnTimer{3300, 3300};
    float m_lastHiveHealth = 0.0f;
};
