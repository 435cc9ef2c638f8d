#pragma once

#include "human/HumanBuilding.h"
#include "world/contracts/BuildingPlacement.h"

// A small, cheap area trap. Once built it vanishes from the aliens' target
// searches and from projectiles; an enemy that comes within 7 units is struck
// by a mine that plants a sticky bomb on it, at most one strike every 0.5 to
// 1.5 s. A full field holds 36 mines on two rings; an emptied field rearms
// two steps later at no cost. It is never infested.
class CMineField : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 1000;
    static constexpr int kHitPoints = 1000;
    static constexpr int kCapacity = 36;
    // The first strike after completion waits this long.
    static constexpr int kFirstStrikeMs = 250;

    CMineField(IEntityWorld* world, const vect2f& pos);

    // The placement's figures: "Mines", radius 1, range 7, sprite
    // "MineBorder", price "MinesBPCost", upgrade MU_MINES.
    static const BuildingKind& GetKind();

    void Draw() override;
    void Update(int dt) override;
    // Projectiles pass over a finished field.
    void OnCompleted() override;

    int GetMines() const { return m_mines; }
    int GetCapacity() const { return m_mineCapacity; }
    const CClampedCounter& GetAttackTimer() const { return m_attackTimer; }
    // How many mines the field shows now: those left, or while it rearms,
    // the share of the rearming done.
    int GetMinesShown() const;

private:
    CClampedCounter m_attackTimer{kFirstStrikeMs, kFirstStrikeMs};
    int m_mineCapacity = kCapacity;
    int m_mines = 0;
    CClampedCounter m_rearm{1, 1};
};
