#pragma once

#include "human/HumanBuilding.h"
#include "world/contracts/BuildingPlacement.h"
#include "render/AnimationPlayer.h"
#include "world/core/EHandle.h"

#include <memory>

class CWeaponTurret;

// The basic defensive building: a base with a head that turns toward its
// target and fires the turret gun. By itself it shoots the nearest enemy in
// range; an attack order names a target it keeps until that target leaves
// range, stops being notable or turns friendly. Infested, it fights for the
// aliens with another head and looks for targets only once a second.
class CTurret : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 4000;
    static constexpr int kHitPoints = 200000;
    static constexpr int kInfestedSearchMs = 1000;

    CTurret(IEntityWorld* world, const vect2f& pos);
    ~CTurret() override;

    // The placement's figures: "Turret", radius 1, range 35, sprite
    // "Turret", price "TurretBPCost", upgrade MU_TURRET.
    static const BuildingKind& GetKind();

    // --- slots ------------------------------------------------------------------------------------
    void Draw() override;
    void Update(int dt) override;
    void Infest(bool withTentacle) override;
    void Disinfest() override;
    void Recycle() override;

    CWeaponTurret& GetWeapon() const { return *m_weapon; }
    CEntity* GetForcedTarget() const { return m_forcedTarget ? m_target.GetPtr() : nullptr; }
    const CAnimationPlayer& GetHead() const { return m_head; }

    // --- the player's orders ---------------------------------------------------------------------
    // The building's, then CT_ATTACK.
    void GetCommandTypes(std::set<ICommandable::ECommandType>& types) const override;
    // CT_ATTACK makes the order's first target the forced target (an order
    // without one names nothing); the rest are the building's.
    void IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                      const std::vector<EHandle<>>& targets, bool queue) override;

private:
    void SetHead(const char* animation);

    CClampedCounter m_searchTimer{kInfestedSearchMs, 0};
    EHandle<> m_target;
    bool m_forcedTarget = false;
    CAnimationPlayer m_head;
    std::unique_ptr<CWeaponTurret> m_weapon;
};
