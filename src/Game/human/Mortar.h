#pragma once

#include "human/HumanBuilding.h"
#include "render/AnimationPlayer.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/EHandle.h"

// The long-range artillery building: it lobs marine grenades at enemies
// between 33 and 60 units away, turning its head onto the aim point before
// each shot and reloading for about 3.3 s. A frag shell is aimed with lead
// at one target and costs the player one AP; a concussion shell is free and
// aimed at the middle of a group. An attack order names its target;
// otherwise it picks the most threatening enemy in its ring. Infested, it
// fires only free concussion shells, at the marines.
class CMortar : public CHumanBuilding
{
public:
    static constexpr int kBuildMs = 1500;
    static constexpr int kHitPoints = 50000;
    static constexpr float kMinRange = 33.0f;
    static constexpr float kMaxRange = 60.0f;
    static constexpr int kRetargetMs = 500;
    enum ShellKind
    {
        SHELL_FRAG = 0,
        SHELL_CONCUSSION = 1,
    };

    CMortar(IEntityWorld* world, const vect2f& pos);

    // The placement's figures: "Mortar", radius 1, range 60 with the inner
    // circle at 33, sprite "MortarBase", price "MortarBPCost", upgrade MU_MORTAR.
    static const BuildingKind& GetKind();

    void Draw() override;
    void Update(int dt) override;
    void Recycle() override;

    // The centre of the enemies within the radius of the centre that a
    // concussion shell would hurt; the centre itself when there are none.
    vect2f ChooseAimPoint(const vect2f& centre, float radius) const;

    float GetHeadAngle() const { return m_headAngle; }
    const CAnimationPlayer& GetHead() const { return m_head; }
    bool GetIsShotPending() const { return m_shotPending; }
    const vect2f& GetAimPoint() const { return m_aimPoint; }
    int GetShellKind() const { return m_shellKind; }
    const CClampedCounter& GetReload() const { return m_reload; }
    CEntity* GetOrderedTarget() const { return m_target.GetPtr(); }

    // --- the player's orders ---------------------------------------------------------------------
    // The building's, then CT_ATTACK.
    void GetCommandTypes(std::set<ICommandable::ECommandType>& types) const override;
    // CT_ATTACK names the order's first target, looked at again at once (an
    // order without one names nothing); the rest are the building's.
    void IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                      const std::vector<EHandle<>>& targets, bool queue) override;

private:
    void Aim(int dt);
    void Acquire(int dt);
    CEntity* Search(int shellKind);
    bool GetIsInRing(const CEntity* target) const;

    CAnimationPlayer m_head;
    float m_headAngle;
    EHandle<> m_target;
    bool m_shotPending = false;
    vect2f m_aimPoint;
    CClampedCounter m_reload{1, 0};
    CClampedCounter m_retarget{kRetargetMs, 0};
    int m_shellKind = SHELL_CONCUSSION;
};
