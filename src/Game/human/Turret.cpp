/*
 * Keeps a defensive building firing: Update drops a stale target, searches for another when one is
 * due, then hands it to the weapon, which turns and shoots. IssueCommand feeds the same loop by
 * storing a target and raising m_forcedTarget, which holds back the timed search. The weapon's
 * angle also steers the separately drawn head, whose animation follows infestation and restarts
 * with the shots.
 */
#include "human/Turret.h"

#include "engine/ConstantManager.h"
#include "human/WeaponTurret.h"
#include "render/TextureManager.h"
#include "world/core/EntityWorld.h"
#include "world/queries/TargetFilter.h"

namespace
{
constexpr float kOuterRadius = 3.0f;
constexpr float kShadowOffset = 0.4f;
constexpr float kBaseThreat = 160.0f;

const BuildingKind kTurretKind = {"Turret",  "CTurret", "TurretBPCost", 1.0f,
                                  MU_TURRET, "Turret",  35.0f,          0.0f};
} // namespace

const BuildingKind& CTurret::GetKind()
{
    return kTurretKind;
}

// The weapon is made in the initializer list because the body already reads its range and sets its
// muzzle. A missing price constant counts as 0.
CTurret::CTurret(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kTurretKind.priceConstant, 0), kBuildMs),
      m_weapon(new CWeaponTurret(this))
{
    SetCullRadius(kOuterRadius);
    SetShadow(kShadowOffset, m_shadowAlpha);
    m_pos = pos;
    m_radius = kTurretKind.footprintRadius;
    SetMaxHitPoints(kHitPoints);
    SetNoteName("Turret");
    SetBuildingKey(kTurretKind.key);
    SetBaseThreat(kBaseThreat);
    SetInfestable(true);
    GetLook().SetSpriteName(kTurretKind.sprite);
    SetHead("TurretHead");
    GetOrders().EnableIdleNotice();
    GetLook().SetRange(m_weapon->GetRange());
    // Without a world the fire point stays unscaled; at a scale of 0.5 a point of (0, 4) becomes
    // (0, 2).
    const float scale = world ? world->GetBaseSpriteScale() : 1.0f;
    const vect2f firePoint = CConstantManager::GetInstance().GetVect2f("TurretFirePoint", vect2f());
    m_weapon->SetMuzzleOffset(vect2f(firePoint.x * scale, firePoint.y * scale));
}

// Defined here because the header only forward-declares CWeaponTurret, and the unique_ptr needs
// the complete type to delete it.
CTurret::~CTurret() = default;

void CTurret::SetHead(const char* animation)
{
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation(animation));
    // A new head starts on its last frame, so a swap does not look like a shot; Update restarts it
    // when the weapon fires.
    if (m_head.HasFrames())
        m_head.JumpToEnd();
}

void CTurret::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (m_head.HasFrames())
        m_head.Update(dt);
    if (!GetIsComplete())
        return;

    const float range = m_weapon->GetRange();
    CEntity* target = m_target.GetPtr();
    // Squared lengths spare a square root. The edge counts as outside: at range 35 a squared
    // distance of 1225 already loses the target.
    if (target && ((target->GetPos() - m_pos).LengthSq() >= range * range || !target->GetNotable() ||
                   target->GetIsFriendlyWith(this)))
    {
        m_target.Clear();
        target = nullptr;
    }

    bool search = false;
    // An uninfested turret without a target searches on each update. An infested one waits for the
    // countdown, about 63 updates of 16 ms for 1000 ms.
    if (!GetIsInfested() && !target)
        search = true;
    else if (!m_forcedTarget)
        search = m_searchTimer.Add(-dt) || m_searchTimer.IsZero();
    if (search)
    {
        // Nothing nearer than the muzzle: the bullets could not reach it.
        CTargetFilter filter(m_world->GetVectorMap(), m_pos, 0);
        filter.SetMinDistance(m_weapon->GetMuzzleOffset().Length());
        target = FindBestTarget(range, filter, false, false);
        m_searchTimer.SetValue(m_searchTimer.GetMaximum());
        m_forcedTarget = false;
    }

    // The cooldown runs before the target test, so the gun recharges while it has nothing to shoot
    // at.
    m_weapon->UpdateCooldown(dt);
    if (!target)
        return;
    // AimAndFire must stay first in the condition: a head without frames would otherwise stop the
    // gun from aiming.
    if (m_weapon->AimAndFire(dt, target) && m_head.HasFrames())
        m_head.Restart();
    GetOrders().ResetIdleNotice();
}

void CTurret::Draw()
{
    CEntity::Draw();
    if (GetIsComplete())
        GetLook().DrawHead(m_head, m_weapon->GetAngle(), true);
}

void CTurret::Infest(bool withTentacle)
{
    CHumanBuilding::Infest(withTentacle);
    SetHead("TurretHeadInfested");
}

void CTurret::Disinfest()
{
    CHumanBuilding::Disinfest();
    SetHead("TurretHead");
}

void CTurret::Recycle()
{
    // Noted before the base call, so the after-image is added only by the call that actually ends
    // the turret, not by a repeated one.
    const bool wasDead = GetIsDead();
    CHumanBuilding::Recycle();
    if (wasDead || !GetIsDead() || !GetIsComplete())
        return;
    // The head leaves its own after-image beside the base's.
    GetRecycling().AddPartAfterImage(m_head, m_weapon->GetAngle());
}

void CTurret::GetCommandTypes(std::set<ICommandable::ECommandType>& types) const
{
    CHumanBuilding::GetCommandTypes(types);
    types.insert(ICommandable::CT_ATTACK);
}

void CTurret::IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                           const std::vector<EHandle<>>& targets, bool queue)
{
    if (type != ICommandable::CT_ATTACK)
    {
        CHumanBuilding::IssueCommand(type, position, targets, queue);
        return;
    }
    // An attack order without targets leaves the previous target and its forced flag as they were.
    if (targets.empty())
        return;
    m_target = targets.front();
    m_forcedTarget = true;
}
