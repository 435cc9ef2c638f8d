/*
 * Runs an artillery building that fires bursts of scattered shells at one enemy at a time. Update
 * is a chain of gates: the building must be complete, its owner not in debt unless it is infested,
 * and a burst loaded, before it looks at targets at all. It then keeps or replaces the target,
 * leads the aim, fires if the head points closely enough and turns the head. An attack order only
 * sets the target and a flag that holds off the automatic search; FindTarget does that search by
 * threat, distance and facing.
 */
#include "human/SiegeGun.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/LightMap.h"
#include "render/TextureManager.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kOuterRadius = 7.0f;
constexpr int kKillCategory = 4;
constexpr float kBaseThreat = 205.0f;
constexpr float kFireArc = 10.0f;
constexpr float kTurnDeadZone = 5.0f;
// The square of the scatter radius, so shells land up to 10 units from the aim.
constexpr float kScatterRadiusSq = 100.0f;
// A shell whose target is gone flies this far past the aim.
constexpr float kOvershoot = 4.0f;
constexpr float kPi = 3.14159265f;

const BuildingKind kSiegeKind = {"SiegeGun", "CSiegeGun", "SiegeGunBPCost", 2.5f, MU_SIEGEGUN, "SiegegunBase",
                                 80.0f,      0.0f};

float ToRadians(float degrees)
{
    return degrees * kPi / 180.0f;
}

vect2f Rotate(const vect2f& v, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return vect2f(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

const BuildingKind& CSiegeGun::GetKind()
{
    return kSiegeKind;
}

// Update and FindTarget both pass this to GetIsImmuneTo, so keeping a target and picking one use
// the same immunity test.
int SiegeGunTargetFlag()
{
    return 32;
}

CSiegeGun::CSiegeGun(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kSiegeKind.priceConstant, 0), kBuildMs)
{
    m_headAngle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    // The fire points are scaled like the sprites; without a world they keep their size.
    const float scale = world ? world->GetBaseSpriteScale() : 1.0f;
    const CConstantManager& constants = CConstantManager::GetInstance();
    m_firePoints[0] = constants.GetVect2f("SiegeFirePoint1", vect2f()) * scale;
    m_firePoints[1] = constants.GetVect2f("SiegeFirePoint2", vect2f()) * scale;
    m_pos = pos;
    m_radius = kSiegeKind.footprintRadius;
    SetCullRadius(kOuterRadius);
    SetKillCategory(kKillCategory);
    SetMaxHitPoints(kHitPoints);
    SetNoteName("SiegeGun");
    SetBuildingKey(kSiegeKind.key);
    SetBaseThreat(kBaseThreat);
    SetInfestable(true);
    GetOrders().EnableIdleNotice();
    GetLook().SetSpriteName(kSiegeKind.sprite);
    SetHead("SiegegunHead");
    GetLook().SetRange(kRange);
}

void CSiegeGun::SetHead(const char* animation)
{
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation(animation));
    // A new head rests at the end of its animation instead of playing it through.
    if (m_head.HasFrames())
        m_head.JumpToEnd();
}

void CSiegeGun::GetCommandTypes(std::set<ICommandable::ECommandType>& types) const
{
    CHumanBuilding::GetCommandTypes(types);
    types.insert(ICommandable::CT_ATTACK);
}

void CSiegeGun::IssueCommand(ICommandable::ECommandType type, const vect2f& position,
                             const std::vector<EHandle<>>& targets, bool queue)
{
    if (type != ICommandable::CT_ATTACK)
    {
        CHumanBuilding::IssueCommand(type, position, targets, queue);
        return;
    }
    // An order without a target leaves the present target as it is.
    if (targets.empty())
        return;
    m_target = targets.front().GetId();
    m_forcedTarget = true;
}

void CSiegeGun::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (m_head.HasFrames())
        m_head.Update(dt);
    if (!GetIsComplete())
        return;
    // This comes before the reload, so a gun whose owner is in debt does not reload either.
    if (!GetIsInfested() && GetResources() < 0)
        return;

    // The reload runs only once the burst is spent, as the second test is skipped while shots are
    // left.
    if (m_shotsLeft == 0 && m_reload.Add(-dt))
    {
        m_shotsLeft = kBurst;
        m_reload = CClampedCounter(kBurstReloadMs, kBurstReloadMs);
    }
    // With no burst loaded the gun neither searches nor turns, and the shot interval stands still
    // too.
    if (m_shotsLeft == 0)
        return;

    // Keep the target while it stays in range and sight; an automatic one is
    // looked at again every second.
    CEntity* target = GetEntityByHandleKey(m_target);
    // Stays true when there is no target or it has left range or sight, so a replacement is sought
    // in the same step.
    bool search = true;
    if (target && (target->GetPos() - m_pos).LengthSq() < kRange * kRange &&
        !m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos()))
    {
        if (target->GetIsImmuneTo(SiegeGunTargetFlag()))
        {
            // An ordered target is kept even when immune; an automatic one is dropped and replaced
            // at once.
            search = !m_forcedTarget;
            if (search)
                m_target = 0;
        }
        else
        {
            search = !m_forcedTarget && (m_retarget.Add(-dt) || m_retarget.IsZero());
        }
    }
    else if (target)
    {
        m_target = 0;
    }
    if (search)
    {
        // A search ends the order: once an ordered target is lost, the gun goes on by itself.
        m_forcedTarget = false;
        target = FindTarget(kRange);
        m_retarget.SetValue(m_retarget.GetMaximum());
    }

    if (target)
    {
        m_hasTarget = true;
        // Aims where a shell of this speed would meet the target if it kept its velocity.
        m_aimPoint = PredictInterceptPoint(m_pos, kShellSpeed, target->GetPos(), target->GetVel());
        m_target = target->GetHandleKey();
    }
    else
    {
        m_hasTarget = false;
    }
    m_shotInterval.Add(-dt);
    if (!m_hasTarget)
        return;
    GetOrders().ResetIdleNotice();

    const vect2f toAim = m_aimPoint - m_pos;
    // The difference is brought into the range above -180 up to 180, so the head turns the short
    // way. With the head at 350 and the aim at 10 it is 340, then -20, and the negative sign turns
    // the head upwards through 360.
    float d = m_headAngle - std::atan2(toAim.y, toAim.x) * 180.0f / kPi;
    while (d >= 360.0f)
        d -= 360.0f;
    while (d <= 0.0f)
        d += 360.0f;
    if (d > 180.0f)
        d -= 360.0f;

    // The firing arc of 10 degrees is wider than the dead zone of 5, so the gun can fire while its
    // head is still turning.
    if (std::fabs(d) < kFireArc && m_shotInterval.IsZero())
    {
        m_shotsLeft = std::max(0, m_shotsLeft - 1);
        const vect2f muzzle = Rotate(GetCurrentFirePoint(), ToRadians(m_headAngle));
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        // Drawing the square of the distance spreads shells evenly over the disc: a quarter of the
        // draws are below 25, so a quarter land within 5 units, which is a quarter of the area.
        const float r = random.GetRange(0.0f, kScatterRadiusSq);
        const float a = random.GetRange(0.0f, 2.0f * kPi);
        const vect2f scatter = MakePolar(std::sqrt(r), a);
        vect2f overshoot;
        if (!target || !target->GetIsTargetable())
        {
            vect2f direction = toAim;
            const float length = direction.Length();
            if (length > 0.0f)
                overshoot = direction / length * kOvershoot;
        }
        IEffectSpawner* effects = Effects();
        if (effects)
            effects->Launch(
                LaunchRequest::SapGrenade(m_aimPoint + scatter + overshoot, m_pos + muzzle, this));
        m_world->GetLightMap().AddLight(m_pos, 13.0f, 0, 100, CColour(0.3f, 0.3f, 0.3f, 1.0f));
        if (effects)
            AddToWorld(
                effects->Flash(FlashRequest::MuzzleFlash(m_pos + muzzle, m_headAngle, "MuzzleFlashSiege")));
        m_shotInterval.SetValue(m_shotInterval.GetMaximum());
        CAudioEngine::GetInstance().PlaySoundEventAt("SiegeGunShot", m_pos);
        // The count is already lowered, so shots start in turn at either half of the animation: 2
        // left gives 0.5, 1 left gives 0.
        if (m_head.HasFrames())
            m_head.SetProgress(0.5f * ((m_shotsLeft + 1) % 2));
        SetArmed(false);
    }
    // The head angle is not wrapped here, which is why the difference above is reduced in loops.
    if (std::fabs(d) > kTurnDeadZone)
        m_headAngle += (d < 0.0f ? 1.0f : -1.0f) * dt / 1000.0f * kTurnRate;
}

CEntity* CSiegeGun::FindTarget(float range)
{
    const vect2f facing(std::cos(ToRadians(m_headAngle)), std::sin(ToRadians(m_headAngle)));
    std::vector<CEntity*> candidates;
    m_world->GetSpatialGrid().QueryCircle(m_pos, range, candidates);
    const CVectorMap& map = m_world->GetVectorMap();
    CEntity* best = nullptr;
    float bestScore = 0.0f;
    float bestDistanceSq = 0.0f;
    for (CEntity* candidate : candidates)
    {
        if (candidate == this || candidate->GetIsFriendlyWith(this) || !candidate->GetNotable() ||
            candidate->GetIsInvisible() || candidate->GetIsDead())
            continue;
        const vect2f offset = candidate->GetPos() - m_pos;
        const float d2 = offset.LengthSq();
        // An enemy counts as in range when its edge is, not just its centre.
        const float reach = candidate->GetRadius() + range;
        if (d2 > reach * reach || candidate->GetIsImmuneTo(SiegeGunTargetFlag()) ||
            !candidate->HasFlag(EF_SHOOTABLE))
            continue;
        // The weight given to GetThreat rises from 0.77 at the gun to 2 at full range; halfway it
        // is 1.385.
        const float t = std::min(1.0f, std::max(0.0f, FastSqrt(d2) / kRange));
        const float threat = candidate->GetThreat(0.77f * (1.0f - t) + 2.0f * t);
        // The facing factor below is at most 1, so a threat under the best score could not win;
        // dropping it here saves the raycast.
        if (best && !(threat > bestScore || (threat == bestScore && d2 < bestDistanceSq)))
            continue;
        if (map.RaycastNoHitPoint(m_pos, candidate->GetPos()))
            continue;
        const float length = std::sqrt(d2);
        // Rounding can push the cosine just past 1, where acos has no result. An enemy on top of
        // the gun counts as straight ahead.
        const float cosine =
            length > 0.0f ? std::max(-1.0f, std::min(1.0f, facing.Dot(offset / length))) : 1.0f;
        const float a = std::acos(cosine) / kPi;
        // Straight ahead gives 1, sideways 0.9 and behind 0.8, so a threat of 100 behind scores 80
        // and loses to 85 in front.
        const float factor = (1.0f - a) + 0.8f * a;
        if (!best || factor * threat > bestScore)
        {
            best = candidate;
            bestScore = factor * threat;
            bestDistanceSq = d2;
        }
    }
    return best;
}

void CSiegeGun::Draw()
{
    CEntity::Draw();
    if (GetIsComplete())
        GetLook().DrawHead(m_head, m_headAngle, true);
}

void CSiegeGun::Infest(bool withTentacle)
{
    CHumanBuilding::Infest(withTentacle);
    SetHead("SiegegunHeadInfested");
    // The sides have changed, so the old target is dropped; the next search clears a standing
    // order as well.
    m_target = 0;
}

void CSiegeGun::Disinfest()
{
    CHumanBuilding::Disinfest();
    SetHead("SiegegunHead");
    m_target = 0;
}

void CSiegeGun::Recycle()
{
    // Noted before the base call, so the head's after-image is added only if this call ended the
    // gun, and only for a complete one, since an unfinished gun shows no head.
    const bool wasDead = GetIsDead();
    CHumanBuilding::Recycle();
    if (wasDead || !GetIsDead() || !GetIsComplete())
        return;
    GetRecycling().AddPartAfterImage(m_head, m_headAngle);
}
