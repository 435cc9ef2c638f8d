/*
 * Runs a building whose extra equipment hangs on one condition, GetIsTurretActive, tested anew in
 * each Update of a finished, living bunker. Update then brings the look's ranges, the gun and the
 * second heal bot into line with it, so gaining or losing the upgrade needs no event. UpdateTurret
 * carries a target handle and a search timer from step to step and hands the target to the weapon.
 * Damage, Draw and Die each add one thing to the base behaviour.
 */
#include "human/Bunker.h"

#include "engine/ConstantManager.h"
#include "human/HealBot.h"
#include "human/WeaponBunkerTurret.h"
#include "render/TextureManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/queries/TargetFilter.h"

namespace
{
constexpr float kOuterRadius = 12.0f;
constexpr float kBaseThreat = 140.0f;
constexpr float kLimiterRate = 30000.0f;
} // namespace

// The weapon is made before the position and the other members are set, so its constructor must
// not read them through the pointer it gets.
CBunker::CBunker(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, 0, kBuildMs), m_weapon(new CWeaponBunkerTurret(this))
{
    SetCullRadius(kOuterRadius);
    m_radius = kRadius;
    m_pos = pos;
    SetMaxHitPoints(kHitPoints);
    SetNoteName("Bunker");
    SetBuildingKey("Bunker");
    SetBaseThreat(kBaseThreat);
    GetLook().SetSpriteName("Bunker");
    GetLook().SetRange(kHealRange);
    SetAutoBuild(true);
    SetRuinable(false);
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation("TurretHead"));
    // The head rests on its last frame until UpdateTurret restarts it for a shot.
    if (m_head.HasFrames())
        m_head.JumpToEnd();
    const float scale = world ? world->GetBaseSpriteScale() : 1.0f;
    const vect2f firePoint = CConstantManager::GetInstance().GetVect2f("TurretFirePoint", vect2f());
    m_weapon->SetMuzzleOffset(vect2f(firePoint.x * scale, firePoint.y * scale));
    SetInfestable(true);
    GetLook().SetUnlit(true);
    SetCommandable(nullptr);
    SetDamageLimiterRate(kLimiterRate);
}

// Defined here because the unique_ptr needs the complete weapon type, which the header only
// declares.
CBunker::~CBunker() = default;

void CBunker::OnAddedToWorld(IEntityWorld* world)
{
    CHumanBuilding::OnAddedToWorld(world);
    world->GetRoles().Register(ER_BUNKER, this);
}

bool CBunker::GetIsTurretActive() const
{
    // Draw relies on the completeness test here, having none of its own.
    return IsUpgradeActive(MU_DISPERSAL) && !GetIsInfested() && GetIsComplete();
}

void CBunker::OnCompleted()
{
    // No handle is kept to this bot; Die removes it through KillHealBotsOf.
    AddToWorld(new CHealBot(m_world, this, kHealRange));
    CHumanBuilding::OnCompleted();
}

void CBunker::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete() || GetIsDead())
        return;
    const bool gun = GetIsTurretActive();
    if (gun)
    {
        UpdateTurret(dt);
        GetLook().SetSecondaryRange(kHealRange);
        GetLook().SetRange(m_weapon->GetRange());
    }
    else
    {
        GetLook().SetSecondaryRange(0.0f);
        GetLook().SetRange(kHealRange);
    }
    CEntity* second = m_upgradeHealBot.GetPtr();
    if (gun && !second)
    {
        // The bot gets the gun's range as it is now; a later change is not passed on here.
        auto* bot = new CHealBot(m_world, this, m_weapon->GetRange());
        AddToWorld(bot);
        m_upgradeHealBot.Set(bot);
    }
    else if (!gun && second)
    {
        second->Kill();
        m_upgradeHealBot.Clear();
    }
}

void CBunker::UpdateTurret(int dt)
{
    const float range = m_weapon->GetRange();
    CEntity* target = m_target.GetPtr();
    bool search = !target;
    // Squares save the root. A target exactly at the range is dropped too: range 20 and distance
    // 20 give 400 >= 400.
    if (target && (target->GetPos() - m_pos).LengthSq() >= range * range)
    {
        m_target.Clear();
        search = true;
    }
    else if (target)
    {
        // A target still in range is kept until the timer runs out; without a target the search
        // runs in each step.
        search = m_searchTimer.Add(-dt) || m_searchTimer.IsZero();
    }
    if (search)
    {
        CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
        target = FindBestTarget(range, filter, false, false);
        m_searchTimer.SetValue(m_searchTimer.GetMaximum());
        m_target.Set(target);
    }
    m_weapon->UpdateCooldown(dt);
    // AimAndFire comes before HasFrames, so a head without frames does not keep the gun from
    // firing.
    if (target && m_weapon->AimAndFire(dt, target) && m_head.HasFrames())
        m_head.Restart();
}

bool CBunker::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    // Must precede the base call, so that this very hit already meets the invulnerability.
    // Completion is not asked for, unlike in GetIsTurretActive.
    if (amount > 0 && !GetIsInfested() && IsUpgradeActive(MU_DISPERSAL) && !IsUnresistableDamage(type))
        ApplyInvulnerability(kHitInvulnerabilityMs);
    return CHumanBuilding::Damage(amount, type, attackerKey, direction);
}

void CBunker::Draw()
{
    CEntity::Draw();
    if (GetIsTurretActive())
        GetLook().DrawHead(m_head, m_weapon->GetAngle(), false);
}

void CBunker::Die(int overkill)
{
    if (m_world)
        KillHealBotsOf(m_world->GetRoles(), this);
    CHumanBuilding::Die(overkill);
}
