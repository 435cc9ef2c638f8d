#pragma once

#include "engine/ClampedCounter.h"
#include "human/HumanBuilding.h"
#include "world/contracts/TeleBeacon.h"

struct BuildingKind;

// The teleport beacon: a building that brings reinforcements in by
// teleport. Once complete it can serve two seconds after it was finished or
// last used, while the marines hold the teleport's price in AP; the world's
// reinforcements then send a marine through it (TeleportMarine), which pays
// 1 AP and moves the marine to the nearest free spot by the target. Needs
// MU_TELEPORT to be placed. Main thread.
class CTeleBeacon : public CHumanBuilding, public ITeleBeacon
{
public:
    static constexpr int kBuildMs = 1000;
    static constexpr int kHitPoints = 50000;
    static constexpr int kCooldownMs = 2000;
    static constexpr float kTeleportRange = 70.0f;
    // How far round the target the spiral looks for a free spot.
    static constexpr float kSearchReach = 5.0f;

    CTeleBeacon(IEntityWorld* world, const vect2f& position);
    ~CTeleBeacon() override;

    // The placement's figures: "TeleBeacon", radius 2.5, range 70, price
    // "TeleBeaconBPCost", upgrade MU_TELEPORT.
    static const BuildingKind& GetKind();
    // The AP a teleport of that weapon class costs: 1 for every class.
    static int GetTeleportCost(int weaponType);

    void Update(int dt) override;
    void OnAddedToWorld(IEntityWorld* world) override;

    // --- ITeleBeacon ---------------------------------------------------------------------------------
    bool GetIsReady(int kind) const override;
    float GetTeleportRange() const override { return kTeleportRange; }
    // Pays, starts the cooldown, moves the marine (when a free spot is
    // found) and rings and glows either way.
    void TeleportMarine(CEntity* marine, const vect2f& position) override;

    // The move itself, to the first free spot on a spiral round the target
    // (jittered by up to 0.1); false, and nothing moved, when there is none
    // within 5 units.
    bool Teleport(CEntity* entity, const vect2f& target);

    const CClampedCounter& GetCooldown() const { return m_cooldown; }

private:
    CClampedCounter m_cooldown{kCooldownMs, kCooldownMs};
};
