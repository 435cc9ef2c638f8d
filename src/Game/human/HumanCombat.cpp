// The marine's fight: the steps of the states that fight or work, the search
// for targets and the shots and strikes.

#include "human/Human.h"

#include "engine/MathUtil.h"
#include "human/AmmoPool.h"
#include "human/BaseWeapon.h"
#include "human/MarineClass.h"
#include "map/VectorMap.h"
#include "world/contracts/Activatable.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"
#include "world/queries/RoleQueries.h"
#include "world/queries/TargetFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The marine works on what it activates once it faces it this closely.
constexpr float kActivationFacingDegrees = 45.0f;
// A guard strays at most this far beyond its post, and never less than the
// minimum from what it guards.
constexpr float kProtectLeashSlack = 5.0f;
constexpr float kProtectMinLeash = 15.0f;
// A strike at the end of a knife swing holds the gun back this long.
constexpr int kStrikeGunDelayMs = 300;
// A hunting marine looks this far for prey.
constexpr float kHuntSearchRange = 80.0f;
constexpr float kHuntExtraSearch = 15.0f;
// An assault fights targets whose threat is below this from 0.9 of its
// range.
constexpr float kWeakThreat = 65.0f;
constexpr float kWeakThreatReach = 0.9f;
// An attack order plans its path again when the target has moved this far
// from the path's goal.
constexpr float kRetargetPathSlack = 4.0f;
} // namespace

void CHuman::ActivateStep(int dt)
{
    CEntity* target = GetEntityByHandleKey(m_focusTarget);
    IActivatable* activatable = target ? target->GetActivatable() : nullptr;
    if (!activatable)
    {
        SetState(MS_IDLE);
        return;
    }
    const vect2f toTarget = target->GetPos() - m_pos;
    const float reach = target->GetRadius() + activatable->GetActivationRange();
    if (toTarget.LengthSq() < reach * reach)
    {
        if (std::fabs(TurnTowards(toTarget, dt)) < kActivationFacingDegrees &&
            !activatable->CanActivate(this))
        {
            SetState(MS_IDLE);
            return;
        }
        m_idleNotice.Reset();
        PlayAnim("Idle", false);
        return;
    }
    OpportunityStrike(dt);
    if (!FollowPath(dt))
        SetState(MS_IDLE);
}

void CHuman::ProtectStep(int dt)
{
    // The step's sweep of the targets has already let go of a guarded
    // entity that died or stopped being notable.
    CEntity* guarded = GetProtected();
    if (!guarded || guarded->GetIsDead())
    {
        SetState(MS_IDLE);
        return;
    }
    const float leash = std::max(m_protectOffset.Length() + kProtectLeashSlack, kProtectMinLeash);
    const float distance = (guarded->GetPos() - m_pos).Length();
    if (m_path.GetIsMoving())
    {
        FollowPath(dt);
        return;
    }
    CEntity* focus = GetFocusTarget();
    if ((distance > leash && !focus) || distance > 2.0f * leash)
    {
        m_focusTarget = 0;
        vect2f post = m_protectOffset;
        post.Rotate(guarded->GetAngle() * PI / 180.0f);
        post = guarded->GetPos() + post;
        CVectorMap& map = m_world->GetVectorMap();
        vect2f hit;
        if (map.Raycast(guarded->GetPos(), post, hit))
            post = hit;
        vect2f spot;
        if (map.FindOpenSpotNear(post, 2.0f * m_radius, leash, spot))
            m_path.Plan(spot);
        return;
    }
    if (focus)
    {
        if (m_world->GetVectorMap().RaycastNoHitPoint(m_pos, focus->GetPos()))
            m_focusTarget = 0;
        else if (m_weapon->GetIsInRange(focus))
            FireAt(focus, dt);
        else
            WalkInDirection(focus->GetPos() - m_pos, dt);
        return;
    }
    PlayAnim("Idle", false);
    StandAndFight(dt);
}

CEntity* CHuman::GetFocusTarget() const
{
    return m_focusTarget ? GetEntityByHandleKey(m_focusTarget) : nullptr;
}

CEntity* CHuman::SearchTarget(float range)
{
    const int type = m_weapon->GetDamageType();
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, type);
    return FindBestTarget(range, filter, !IsUnresistableDamage(type),
                          m_weaponType != WT_SNIPERRIFLE && m_weaponType != WT_SABOTEUR);
}

bool CHuman::FireAt(CEntity* target, int dt, bool meleeOnly)
{
    AlertTeammates(target);
    if (m_meleeWeapon->GetIsReady() && m_meleeWeapon->GetIsInRange(target) && !target->GetBuilding())
    {
        const bool struck = m_meleeWeapon->AimAndFire(dt, target);
        m_angle = m_meleeWeapon->GetAngle();
        m_weapon->SetAngle(m_angle);
        if (!struck)
            return false;
        SetArmed(false);
        PlayAnim("Strike", true);
        m_weapon->AddCooldown(kStrikeGunDelayMs);
    }
    else
    {
        if (meleeOnly)
            return false;
        const bool fired = m_weapon->AimAndFire(dt, target);
        m_angle = m_weapon->GetAngle();
        m_meleeWeapon->SetAngle(m_angle);
        if (!fired)
            return false;
        SetArmed(false);
        PlayAnim("Fire", true);
    }
    m_combatTimer.SetValue(m_combatTimer.GetMaximum());
    m_idleNotice.Reset();
    return true;
}

bool CHuman::OpportunityStrike(int dt)
{
    if (!GetIsPlayerControlled() || GetIsInfested())
        return false;
    const int type = m_meleeWeapon->GetDamageType();
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, 0.0f, type);
    vect2f ahead = m_path.GetWaypoint() - m_pos;
    if (ahead.LengthSq() > 0.0f)
        ahead.Normalize();
    CEntity* target = FindBestTarget(m_meleeWeapon->GetRange() / 3.0f, filter, !IsUnresistableDamage(type),
                                     m_weaponType != WT_SNIPERRIFLE && m_weaponType != WT_SABOTEUR, ahead);
    if (!target || !FireAt(target, dt, true))
        return false;
    m_slow.ApplyFullSlow();
    return true;
}

void CHuman::AlertTeammates(CEntity* target)
{
    for (const EHandle<>& mate : m_teammates)
        if (auto* marine = dynamic_cast<CHuman*>(mate.GetPtr()))
            marine->ShareTarget(target);
}

void CHuman::ShareTarget(CEntity* target)
{
    if (target && (m_state == MS_PROTECT || m_state == MS_IDLE) && !GetFocusTarget())
        m_focusTarget = target->GetHandleKey();
}

void CHuman::StandAndFight(int dt)
{
    // A kept target is let go when the gun cannot hurt it, the poison in it
    // will finish it anyway, or it is gone from sight.
    const int type = m_weapon->GetDamageType();
    if (CEntity* focus = GetFocusTarget())
    {
        if (focus->GetIsImmuneTo(type) || (type == DT_POISON && focus->GetIsDamageTallyAtLeastHP()) ||
            !focus->GetNotable() || focus->GetIsInvisible() || focus->GetIsDead())
            m_focusTarget = 0;
    }
    if (m_autoGrenadeTimer.Add(-dt))
    {
        m_launcher.AutoMiniGrenade();
        m_autoGrenadeTimer.SetValue(m_autoGrenadeTimer.GetMaximum());
    }
    // A hunter that has stood long enough goes after what it finds.
    const bool hunting = m_autoHunt && m_huntDelay.IsZero();
    CEntity* target = GetFocusTarget();
    // Searches are spaced by the timer, whose random first phase spreads a
    // squad's searches over different steps; in between the kept target
    // stands. A marine that is not hunting looks only as far as its gun.
    if (m_retargetTimer.Add(-dt))
    {
        CEntity* found = SearchTarget(hunting ? kHuntSearchRange : m_weapon->GetRange());
        m_focusTarget = found ? found->GetHandleKey() : 0;
        target = found;
        m_retargetTimer.SetValue(m_retargetTimer.GetMaximum());
    }
    if (!target)
        return;
    if (m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos()))
        m_focusTarget = 0;
    else if (m_weapon->GetIsInRange(target))
        FireAt(target, dt);
    else if (hunting)
        CommandAssaultTo(target->GetPos());
}

bool CHuman::AssaultStep(int dt)
{
    const float range = m_weapon->GetRange();
    const int type = m_weapon->GetDamageType();
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, 0.0f, type);
    CEntity* current = GetFocusTarget();
    if (m_retargetTimer.Add(-dt))
    {
        // Looks mostly ahead, along the way to the next waypoint.
        vect2f ahead = m_path.GetWaypoint() - m_pos;
        if (ahead.LengthSq() > 0.0f)
            ahead.Normalize();
        CEntity* found = FindBestTarget(range + GetExtraSearchRange(), filter, !IsUnresistableDamage(type),
                                        m_weaponType != WT_SNIPERRIFLE && m_weaponType != WT_SABOTEUR, ahead);
        if (found)
        {
            m_focusTarget = found->GetHandleKey();
            current = found;
        }
        m_noTargetFound = found == nullptr;
        m_retargetTimer.SetValue(m_retargetTimer.GetMaximum());
    }
    if (!m_noTargetFound)
    {
        // Its target died since the search: the marine stands until the next.
        if (!current)
            return true;
        m_launcher.TryMiniGrenade(current);
        // Small fry is fought from a little closer in.
        float reach = current->GetThreat(1.0f) < kWeakThreat ? range * kWeakThreatReach : range;
        const float limit = MarineClassOf(m_weaponType).closeLimit;
        if (limit > 0.0f && !current->GetIsTargetable() && filter.GetNearestOffered() > limit * limit)
            reach = std::min(reach, limit);
        if ((current->GetPos() - m_pos).LengthSq() <= reach * reach)
        {
            // The assault stops while it fights.
            if (!current->GetIsImmuneTo(type))
                FireAt(current, dt);
            return true;
        }
    }
    return FollowPath(dt);
}

float CHuman::GetExtraSearchRange() const
{
    const float extra = MarineClassOf(m_weaponType).extraSearch;
    return m_autoHunt && m_weaponType >= WT_AUTORIFLE && m_weaponType <= WT_OFFICER ? extra + kHuntExtraSearch
                                                                                    : extra;
}

void CHuman::FocusAttackStep(int dt)
{
    CEntity* target = GetFocusTarget();
    if (!target || !target->GetNotable())
    {
        // The target is gone: a queued order may start at once; otherwise
        // the marine finishes the walk it was on.
        SetState(MS_IDLE);
        OpportunityStrike(dt);
        if (!FollowPath(dt))
            SetState(MS_IDLE);
        return;
    }
    m_launcher.TryMiniGrenade(target);
    // A target that walks off is followed: the path is planned again once it
    // stands clear of the path's goal.
    if (!m_path.GetIsEmpty() &&
        (m_path.GetGoal() - target->GetPos()).LengthSq() > kRetargetPathSlack * kRetargetPathSlack)
        m_path.Plan(target->GetPos());
    const bool wall = m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos());
    OpportunityStrike(dt);
    const float range = m_weapon->GetRange();
    if ((target->GetPos() - m_pos).LengthSq() > range * range || wall)
    {
        if (!FollowPath(dt))
            SetState(MS_IDLE);
        return;
    }
    // Done with a target the gun cannot hurt, or that the poison in it will
    // finish anyway.
    const int type = m_weapon->GetDamageType();
    const bool immune = target->GetIsImmuneTo(type);
    if (FireAt(target, dt) && (immune || (type == DT_POISON && target->GetIsDamageTallyAtLeastHP())))
    {
        m_focusTarget = 0;
        SetState(MS_IDLE);
    }
}

void CHuman::GrenadeStep(int dt)
{
    if (m_targets.empty())
    {
        SetState(MS_IDLE);
        return;
    }
    CEntity* target = GetFocusTarget();
    CEntity* nearest = m_targets.back().GetPtr();
    // A ready launcher goes back to the nearest target on the list; so does
    // a marine whose fight on the way has lost its target.
    if ((m_launcher.GetIsReady() && target != nearest) || !target || !target->GetNotable())
    {
        m_focusTarget = m_targets.back().GetId();
        target = nearest;
        if (!target)
        {
            OpportunityStrike(dt);
            if (!FollowPath(dt))
                SetState(MS_IDLE);
            return;
        }
        m_path.Plan(target->GetPos());
    }
    const bool inSight = !m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos());
    if (target->GetNotable() && (target->GetPos() - m_pos).Length() <= m_launcher.GetRange() && inSight)
    {
        // A grenade goes when the launcher can pay for it, or when none of
        // ours is already on its way to the spot.
        const CAmmoPool* pool = FindAmmoPool(m_world);
        const int ammo = pool ? pool->GetResources() : 0;
        const bool canPay = m_launcher.GetIsReady() && ammo >= (m_launcher.GetProtonMode() ? 1 : 0);
        const bool listed = std::any_of(m_targets.begin(), m_targets.end(),
                                        [target](const EHandle<>& h) { return h.GetPtr() == target; });
        if ((canPay || GetIsSafeFromGrenades(m_world->GetRoles(), target->GetPos())) && listed)
            m_launcher.TryAttack(target);
        // The gun keeps working, and the marine walks on between throws.
        AssaultStep(dt);
        return;
    }
    OpportunityStrike(dt);
    if (!FollowPath(dt))
        SetState(MS_IDLE);
}
