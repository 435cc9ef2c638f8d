#pragma once

#include "human/HumanBuilding.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/DamageListener.h"

// The shield projector ("ShieldProj" in the build menu). A shield disc grows
// around it to radius 40 over 18 s after completion; when a friend inside the
// disc is hit by resistable damage, the projector makes it invulnerable for
// 3 s, draws a beam to it, and then hurts itself for 0.8 s. It hears of hits
// as a damage listener of its world, before they are applied, so the hit
// that triggers it already meets the shield. Infested, it shields aliens.
class CMediCenter : public CHumanBuilding, public CDamageListener
{
public:
    static constexpr int kBuildMs = 1000;
    static constexpr int kHitPoints = 800000;
    static constexpr int kShieldGrowthMs = 18000;
    static constexpr int kOverloadMs = 800;
    static constexpr int kShieldMs = 3000;

    CMediCenter(IEntityWorld* world, const vect2f& pos);
    ~CMediCenter() override;

    // The placement's figures: "ShieldProj", radius 2, range 40, sprite
    // "MediCenter", price "ShieldProjBPCost", upgrade MU_MEDICENTER.
    static const BuildingKind& GetKind();

    void Draw() override;
    void Update(int dt) override;
    // The shield starts from nothing again.
    void OnCompleted() override;
    void OnDamage(CEntity* victim, int amount, int type, int attackerKey) override;

    // sqrt of the growth done, times 40: a quarter of the time gives half the radius.
    float GetShieldRadius() const;
    bool GetIsOverloaded() const { return !m_overload.IsZero(); }

private:
    CClampedCounter m_overload{kOverloadMs, 0};
    CClampedCounter m_shieldGrowth{kShieldGrowthMs, kShieldGrowthMs};
};
