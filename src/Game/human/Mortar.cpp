/*
 * Fires shells at a point on the ground in two phases, switched by m_shotPending. Acquire finds a
 * target, settles the shell kind and the aim point and sets the flag; Aim then turns the head and
 * launches once the head is near enough and the reload is over, or drops the shot. Either way the
 * flag falls and Acquire takes over again. Only an attack order fills m_target; targets found by
 * searching last for one shot. An infested mortar picks concussion shells and skips the check for
 * its own side's safety.
 */
#include "human/Mortar.h"

#include "audio/AudioEngine.h"
#include "effects/WeaponSpawners.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "render/TextureManager.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/EntityWorld.h"
#include "world/queries/RangeTargetFilter.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/core/SpatialGrid.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float kOuterRadius = 3.0f;
constexpr float kShadowOffset = 0.4f;
constexpr float kLoadedThreat = 80.0f;
constexpr float kReloadingThreat = 105.0f;
constexpr float kFireArc = 10.0f;
constexpr int kReloadMs = 3300;
constexpr int kReloadSpread = 300;
// The search waits for the last part of the reload.
constexpr float kSearchReloadShare = 0.15f;
constexpr float kFragShellSpeed = 120.0f;
constexpr float kGroupRadius = 10.0f;
constexpr float kPi = 3.14159265f;

const BuildingKind kMortarKind = {"Mortar",  "CMortar",    "MortarBPCost", 1.0f,
                                  MU_MORTAR, "MortarBase", 60.0f,          33.0f};

// Degrees into (-180, 180].
float Wrap(float degrees)
{
    // The head angle is not kept within one turn, so the loops may have to take off several.
    while (degrees > 180.0f)
        degrees -= 360.0f;
    while (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}

// The heading of the offset in degrees, in (0, 360].
float HeadingOf(const vect2f& offset)
{
    // For an offset straight down the y axis atan2 gives -90 degrees, and the added turn makes it
    // 270.
    float radians = std::atan2(offset.y, offset.x);
    if (offset.y <= 0.0f)
        radians += 2.0f * kPi;
    return radians * 180.0f / kPi;
}
} // namespace

const BuildingKind& CMortar::GetKind()
{
    return kMortarKind;
}

CMortar::CMortar(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kMortarKind.priceConstant, 0), kBuildMs)
{
    SetCullRadius(kOuterRadius);
    SetShadow(kShadowOffset, m_shadowAlpha);
    m_pos = pos;
    m_radius = kMortarKind.footprintRadius;
    SetMaxHitPoints(kHitPoints);
    SetNoteName("Mortar");
    SetBuildingKey(kMortarKind.key);
    m_headAngle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    GetLook().SetSpriteName(kMortarKind.sprite);
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation("MortarHead"));
    // At rest the head shows the last frame of its firing animation; a shot plays it from the
    // start. An animation without frames is left alone.
    if (m_head.HasFrames())
        m_head.JumpToEnd();
    GetLook().SetRange(kMaxRange);
    GetLook().SetSecondaryRange(kMinRange);
    SetInfestable(true);
    GetOrders().EnableIdleNotice();
}

void CMortar::GetCommandTypes(std::set<ICommandable::ECommandType>& types) const
{
    CHumanBuilding::GetCommandTypes(types);
    types.insert(ICommandable::CT_ATTACK);
}

void CMortar::IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                           const std::vector<EHandle<>>& targets, bool queue)
{
    if (type != ICommandable::CT_ATTACK)
    {
        CHumanBuilding::IssueCommand(type, position, targets, queue);
        return;
    }
    if (targets.empty())
        return;
    // Only the first target counts, and an empty list leaves the earlier order standing. A shot
    // already pending still goes to its old aim point before the new target is used.
    m_target = targets.front();
    m_retarget.SetValue(0);
}

void CMortar::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (m_head.HasFrames())
        m_head.Update(dt);
    if (!GetIsComplete())
    {
        // A shot left over from before must not go off at an outdated point once the building is
        // complete again.
        m_shotPending = false;
        return;
    }
    m_reload.Add(-dt);
    SetBaseThreat(m_reload.IsZero() ? kLoadedThreat : kReloadingThreat);
    if (m_shotPending)
        Aim(dt);
    else
        Acquire(dt);
}

void CMortar::Aim(int dt)
{
    // Positive when the head must turn back, negative when it must turn on. With the head at 350
    // and the aim at 10, the difference of 340 wraps to -20, so the head takes the short way
    // through 360.
    const float diff = Wrap(m_headAngle - HeadingOf(m_aimPoint - m_pos));
    // Acquire checked the target's position, but the aim point differs from it and friends may
    // have moved since, so the point itself is checked until the shot leaves.
    if (!GetIsInfested() && !GetIsSafeFromGrenades(m_world->GetRoles(), m_aimPoint))
        m_shotPending = false;
    else if (std::fabs(diff) < kFireArc && m_reload.IsZero())
    {
        if (m_shellKind == SHELL_FRAG && !GetIsInfested())
        {
            // Acquire only saw that there was ammunition; it is paid here, at launch, and may be
            // gone by now. Then the shot is dropped and a later search can choose the free
            // concussion shell.
            if (GetResources() >= 1)
            {
                m_world->AddFloatingText(m_pos, "-1 AMMO", 0);
                ChangeResources(-1);
            }
            else
            {
                m_shotPending = false;
            }
        }
        if (m_shotPending)
        {
            // The shell flies to the aim point itself, so a head up to 10 degrees off does not
            // spoil the shot.
            if (IEffectSpawner* effects = Effects())
                effects->Launch(LaunchRequest::MarineGrenade(m_aimPoint, m_pos, m_shellKind, this, true));
            const int reload =
                kReloadMs + CRandomGenerator::GetInstance().GetRangeInt(-kReloadSpread, kReloadSpread);
            // A new counter, not just a new value: its maximum must match this reload for the
            // share that Acquire works out.
            m_reload = CClampedCounter(reload, reload);
            m_shotPending = false;
            m_retarget.SetValue(0);
            CAudioEngine::GetInstance().PlaySoundEventAt("MortarShot", m_pos);
            if (m_head.HasFrames())
                m_head.Restart();
            GetOrders().ResetIdleNotice();
        }
    }
    // The head keeps turning onto the aim, faster the farther it is off.
    const float rate = std::min(250.0f, std::max(50.0f, std::fabs(diff) / 0.05f));
    const float step = rate * dt / 1000.0f;
    if (step > std::fabs(diff))
        m_headAngle -= diff;
    else
        m_headAngle += diff > 0.0f ? -step : step;
}

bool CMortar::GetIsInRing(const CEntity* target) const
{
    // The squared limits are 1089 and 3600, measured to the target's centre.
    const float distanceSq = (target->GetPos() - m_pos).LengthSq();
    return distanceSq >= kMinRange * kMinRange && distanceSq <= kMaxRange * kMaxRange &&
           !target->GetIsFriendlyWith(this) && !target->GetIsDead() && target->GetNotable() &&
           !target->GetIsInvisible();
}

CEntity* CMortar::Search(int shellKind)
{
    CRangeTargetFilter filter(m_pos, kMinRange, GetGrenadeDamageType(shellKind));
    return FindBestTarget(kMaxRange, filter, true, true);
}

void CMortar::Acquire(int dt)
{
    // An ordered target skips both waits, so the head can turn while the mortar still reloads.
    // Without one, the search waits for the retarget timer and then for the reload: of 3300 ms,
    // less than 495 must be left.
    if (!m_target.GetIsValid())
    {
        if (!m_retarget.Add(-dt) && !m_retarget.IsZero())
            return;
        if (static_cast<float>(m_reload.GetValue()) / m_reload.GetMaximum() >= kSearchReloadShare)
            return;
    }
    const bool canPay = GetResources() > 0 && !GetIsInfested();
    CEntity* target = m_target.GetPtr();
    // An ordered target that leaves the ring is forgotten for good, and the search below replaces
    // it in the same step.
    if (target && !GetIsInRing(target))
    {
        m_target.Clear();
        target = nullptr;
    }
    if (!target && canPay)
        target = Search(SHELL_FRAG);
    if (!target)
        target = Search(SHELL_CONCUSSION);
    if (!target)
    {
        m_retarget.SetValue(m_retarget.GetMaximum());
        return;
    }

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The shell is chosen by the target's state, not by which search found it: a target from the
    // fragmentation search still gets a concussion shell when a friend stands too close.
    if (canPay && (target->GetBuilding() || target->GetIsTargetable()) &&
        GetIsSafeFromGrenades(m_world->GetRoles(), target->GetPos()) &&
        !target->GetIsImmuneTo(GetGrenadeDamageType(SHELL_FRAG)))
    {
        // The shot strays by up to the target's radius plus 1, so up to 2 units for a target of
        // radius 1.
        const float spread = random.GetRange(0.0f, target->GetRadius() + 1.0f);
        const float angle = random.GetRange(0.0f, 2.0f * kPi);
        m_aimPoint = PredictInterceptPoint(m_pos, kFragShellSpeed, target->GetPos(), target->GetVel()) +
                     MakePolar(spread, angle);
        m_shellKind = SHELL_FRAG;
    }
    else
    {
        m_aimPoint = ChooseAimPoint(target->GetPos(), kGroupRadius);
        m_shellKind = SHELL_CONCUSSION;
    }
    m_shotPending = true;
    // If Aim drops the shot, this makes the next search wait the full interval; a fired shot sets
    // the timer to zero instead.
    m_retarget.SetValue(m_retarget.GetMaximum());
}

vect2f CMortar::ChooseAimPoint(const vect2f& centre, float radius) const
{
    std::vector<CEntity*> nearby;
    m_world->GetSpatialGrid().QueryCircle(centre, radius, nearby);
    const int concussion = GetGrenadeDamageType(SHELL_CONCUSSION);
    vect2f sum;
    int count = 0;
    for (CEntity* entity : nearby)
    {
        if (entity == this || entity->GetIsFriendlyWith(this) || !entity->GetNotable() ||
            entity->GetIsImmuneTo(concussion))
            continue;
        // An enemy whose edge touches the circle counts, even if its centre lies outside.
        const float reach = radius + entity->GetRadius();
        const vect2f offset = entity->GetPos() - centre;
        if (offset.LengthSq() > reach * reach)
            continue;
        sum = sum + offset;
        ++count;
    }
    // The mean of the offsets moves the aim to the middle of the group: enemies at (0, 0) and (6,
    // 0) from the centre shift it by (3, 0). With nobody counted the centre stays, which also
    // avoids a division by zero.
    return count > 0 ? centre + sum / static_cast<float>(count) : centre;
}

void CMortar::Draw()
{
    CEntity::Draw();
    if (GetIsComplete())
        GetLook().DrawHead(m_head, m_headAngle, true);
}

void CMortar::Recycle()
{
    // Noted before the base call, so the head's after-image is added only when this very call ends
    // a living, completed mortar, and not again on a repeated one.
    const bool wasDead = GetIsDead();
    CHumanBuilding::Recycle();
    if (wasDead || !GetIsDead() || !GetIsComplete())
        return;
    GetRecycling().AddPartAfterImage(m_head, m_headAngle);
}
