#pragma once

#include "human/HumanBuilding.h"
#include "render/AnimationPlayer.h"
#include "world/contracts/BuildingPlacement.h"

// The player's heavy artillery: once finished it searches for enemies within
// 80 units, turns its head towards where the target will be, and fires
// bursts of six explosive shells from two alternating barrels, reloading
// 500 ms between bursts. An attack order names the target. It works only
// while the ammunition counter is not negative (an infested gun ignores it
// and shoots the player's side).
// The damage type the siege gun's targets must not be immune to.
int SiegeGunTargetFlag();

class CSiegeGun : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 20000;
    static constexpr int kHitPoints = 400000;
    static constexpr float kRange = 80.0f;
    static constexpr int kBurst = 6;
    static constexpr int kBurstReloadMs = 500;
    static constexpr int kShotIntervalMs = 150;
    static constexpr int kRetargetMs = 1000;
    static constexpr float kShellSpeed = 80.0f;
    static constexpr float kTurnRate = 50.0f; // degrees per second

    CSiegeGun(IEntityWorld* world, const vect2f& pos);

    // The placement's figures: "SiegeGun", radius 2.5, range 80, sprite
    // "SiegegunBase", price "SiegeGunBPCost", upgrade MU_SIEGEGUN.
    static const BuildingKind& GetKind();

    void Draw() override;
    void Update(int dt) override;
    void Infest(bool withTentacle) override;
    void Disinfest() override;
    void Recycle() override;

    // The best target within range: threat weighted for distance (far ones
    // count more) and for the head's facing (one behind counts 0.8).
    CEntity* FindTarget(float range);
    // The barrel in use, in the head's frame: the first with an even number
    // of shots left, the second with an odd one. A shot is counted off before
    // the gun asks, so a burst fires from the second barrel first.
    vect2f GetCurrentFirePoint() const { return m_firePoints[m_shotsLeft % 2]; }

    float GetHeadAngle() const { return m_headAngle; }
    const CAnimationPlayer& GetHead() const { return m_head; }
    void SetHeadAngle(float degrees) { m_headAngle = degrees; }
    bool GetHasTarget() const { return m_hasTarget; }
    CEntity* GetTarget() const { return GetEntityByHandleKey(m_target); }
    bool GetIsForcedTarget() const { return m_forcedTarget; }
    const vect2f& GetAimPoint() const { return m_aimPoint; }
    int GetShotsLeft() const { return m_shotsLeft; }

    // --- the player's orders ---------------------------------------------------------------------
    // The building's, then CT_ATTACK.
    void GetCommandTypes(std::set<ICommandable::ECommandType>& types) const override;
    // CT_ATTACK names the order's first target (an order without one names
    // nothing); the rest are the building's.
    void IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                      const std::vector<EHandle<>>& targets, bool queue) override;

private:
    void SetHead(const char* animation);

    float m_headAngle;
    bool m_hasTarget = false;
    vect2f m_aimPoint;
    vect2f m_firePoints[2];
    CClampedCounter m_reload{1000, 0};
    CClampedCounter m_shotInterval{kShotIntervalMs, 0};
    CClampedCounter m_retarget{kRetargetMs, 0};
    int m_shotsLeft = 0;
    int m_target = 0;
    bool m_forcedTarget = false;
    CAnimationPlayer m_head;
};
