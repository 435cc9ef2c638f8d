#pragma once

#include "human/HumanBuilding.h"
#include "render/AnimationPlayer.h"
#include "world/core/EHandle.h"

#include <memory>

class CWeaponBunkerTurret;

// A free fortification that raises itself where the marines take a capture
// point while bunkers are researched (the point creates and keeps it). From
// completion a heal bot repairs what stands around it; with dispersal
// researched it also mans a turret head, gets a second heal bot with the
// gun's reach and shrugs off hits with short invulnerability. The player
// cannot order, recycle or build it, and it is not rebuilt once destroyed.
class CBunker : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 18000;
    static constexpr int kHitPoints = 200000;
    static constexpr float kRadius = 5.0f;
    static constexpr float kHealRange = 12.0f;
    static constexpr int kSearchMs = 1000;
    static constexpr int kHitInvulnerabilityMs = 2000;

    CBunker(IEntityWorld* world, const vect2f& pos);
    ~CBunker() override;

    static float GetHealRange() { return kHealRange; }

    void Die(int overkill) override;
    void Draw() override;
    void Update(int dt) override;
    // With dispersal, a resistable hit first makes the bunker invulnerable
    // for a moment.
    bool Damage(int amount, int type, int attackerKey, const vect2f& direction) override;
    // The first heal bot.
    void OnCompleted() override;
    // Listed as a bunker, for the squad's respawns.
    void OnAddedToWorld(IEntityWorld* world) override;

    // Dispersal researched, the player's and finished.
    bool GetIsTurretActive() const;
    CWeaponBunkerTurret& GetWeapon() const { return *m_weapon; }
    CEntity* GetTarget() const { return m_target.GetPtr(); }
    CEntity* GetUpgradeHealBot() const { return m_upgradeHealBot.GetPtr(); }

private:
    void UpdateTurret(int dt);

    std::unique_ptr<CWeaponBunkerTurret> m_weapon;
    CClampedCounter m_searchTimer{kSearchMs, 0};
    EHandle<> m_target;
    CAnimationPlayer m_head;
    EHandle<> m_upgradeHealBot;
};
