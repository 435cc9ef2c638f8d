/*
 * Turns a marine's attack orders into thrown grenades or direct damage. TryAttack and
 * TryMiniGrenade both pass through Aim, which leads the target and refuses while the launcher is
 * disabled, cooling down or out of range, and both check for a clear throw before anything is
 * spent. Grenades then go through Toss, which asks the effect spawner to launch them, while
 * ProtonFire drains the ammunition pool and damages the target itself. Either way StartCooldown
 * sets the one shared cooldown, which blocks every kind of attack until UpdateCooldown has brought
 * it to 0.
 */
#include "human/GrenadeLauncher.h"

#include "audio/AudioEngine.h"
#include "engine/Colour.h"
#include "engine/RandomGenerator.h"
#include "human/AmmoPool.h"
#include "map/VectorMap.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/queries/RoleQueries.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/StatManager.h"
#include "world/queries/TargetFilter.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kCooldownSpread = 0.1f;
// Mini grenades need this many enemies around a throw at the edge of range.
constexpr float kCrowdAtFullRange = 10.0f;
constexpr int kShakeSteps = 30;
constexpr float kProtonBlastRadius = 5.0f;
constexpr float kBlastImpulse = 60.0f;
// The visual blast and push of proton fire, no damage.
constexpr int kProtonBlastTypes = 128;
constexpr int kProtonSparksPulses = 9;
constexpr int kProtonSparksMs = 7000;
constexpr int kKillSilhouetteMs = 2000;
constexpr int kHitSilhouetteMs = 200;

} // namespace

CGrenadeLauncher::CGrenadeLauncher(CEntity* owner, float range) : m_owner(owner), m_range(range) {}

void CGrenadeLauncher::UpdateCooldown(int dt)
{
    // The upper bound matters for a negative dt, which could otherwise lift the cooldown above its
    // period.
    m_cooldown = std::max(0, std::min(m_cooldownPeriod, m_cooldown - dt));
}

bool CGrenadeLauncher::GetIsMiniGrenadeReady() const
{
    const IMarineUpgradeManager* upgrades =
        m_owner->GetWorld()->GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(MU_MINI_GRENADES) && m_miniEnabled;
}

int CGrenadeLauncher::GetResources() const
{
    const CAmmoPool* pool = FindAmmoPool(m_owner->GetWorld());
    return pool ? pool->GetResources() : 0;
}

bool CGrenadeLauncher::Aim(CEntity* target, vect2f& aim) const
{
    const vect2f& from = m_owner->GetPos();
    const vect2f predicted = PredictInterceptPoint(from, kThrowSpeed, target->GetPos(), target->GetVel());
    // Both the predicted point and the target's present position must be in range. On failure aim
    // is left unwritten, so callers must not use it.
    if (!m_enabled || m_cooldown != 0 || !IsDistLess(predicted, from, m_range) ||
        !IsDistLess(target->GetPos(), from, m_range))
        return false;
    aim = predicted;
    // A structure is hit at its near rim, not thrown past.
    if (target->GetBuilding())
    {
        vect2f back = from - target->GetPos();
        // Moves the aim back towards the thrower: a building 20 away with a radius of 3 is aimed
        // at 17 away. The length test skips a target on the thrower's own position, where there is
        // no direction to normalise.
        if (back.LengthSq() > 0.0f)
            aim += back.Normalize() * target->GetRadius();
    }
    return true;
}

bool CGrenadeLauncher::GetIsClearThrow(const vect2f& aim) const
{
    IEntityWorld* world = m_owner->GetWorld();
    return GetIsSafeFromGrenades(world->GetRoles(), aim) &&
           !world->GetVectorMap().RaycastNoHitPoint(m_owner->GetPos(), aim);
}

void CGrenadeLauncher::TryAttack(CEntity* target)
{
    vect2f aim;
    if (!target || !Aim(target, aim))
        return;
    if (m_protonMode)
    {
        // ProtonFire itself checks only the cooldown and a null target before it starts, so the
        // building, immunity and clear-throw rules hold only because they are tested here.
        if (GetResources() >= GetProtonCost() && !target->GetIsDead() && target->GetIsTargetable() &&
            target->GetBuilding() && !target->GetIsImmuneTo(DT_GRENADE) && GetIsClearThrow(aim))
            ProtonFire(target);
        // Proton mode never falls back to a frag grenade, even when the checks above fail.
        return;
    }
    if (GetResources() >= GetGrenadeCost(0) && target->GetIsTargetable() && !target->GetIsDead() &&
        !target->GetIsImmuneTo(DT_GRENADE) && GetIsClearThrow(aim))
        Toss(aim, 0);
}

void CGrenadeLauncher::TryMiniGrenade(CEntity* target)
{
    vect2f aim;
    if (!target || !Aim(target, aim))
        return;
    if (!GetIsMiniGrenadeReady() || GetResources() < GetGrenadeCost(1))
        return;
    const vect2f& from = m_owner->GetPos();
    // The crowd needed grows with the square of the distance: at half the range it is 10 * 0.25 =
    // 2.5, cut to 2. It must be worked out before the next call, which moves aim.
    const int need = static_cast<int>(kCrowdAtFullRange * (aim - from).LengthSq() / (m_range * m_range));
    const int count = CountEnemiesNear(aim, target);
    if (count < need && !target->GetIsTargetable())
        return;
    // Centring on the crowd can push the aim out of range; the target's own position is known to
    // be in range because Aim tested it.
    if (!IsDistLess(aim, from, m_range))
        aim = target->GetPos();
    if (GetIsClearThrow(aim))
        Toss(aim, 1);
}

void CGrenadeLauncher::AutoMiniGrenade()
{
    if (m_cooldown != 0)
        return;
    IEntityWorld* world = m_owner->GetWorld();
    CTargetFilter filter(world->GetVectorMap(), m_owner->GetPos(), 0);
    if (CEntity* nearest = m_owner->FindBestTarget(m_range, filter, false, true))
        TryMiniGrenade(nearest);
}

int CGrenadeLauncher::CountEnemiesNear(vect2f& aim, const CEntity* target) const
{
    std::vector<CEntity*> around;
    m_owner->GetWorld()->GetSpatialGrid().QueryCircle(aim, kCrowdRadius, around);
    int count = 0;
    vect2f sum;
    for (CEntity* entity : around)
    {
        if (entity->GetIsFriendlyWith(m_owner) || !entity->GetNotable() || entity->GetIsInvulnerable())
            continue;
        // An enemy counts as soon as its edge reaches the crowd circle, so its centre may lie
        // farther than 7 from the aim.
        if (!IsDistLess(entity->GetPos(), aim, entity->GetRadius() + kCrowdRadius))
            continue;
        ++count;
        sum += entity->GetPos() - aim;
    }
    if (count == 0)
    {
        aim = target->GetPos();
        return 0;
    }
    // The sum holds offsets from the aim, not positions, so the average is the shift to apply:
    // enemies at (2, 0) and (4, 0) from the aim move it by (3, 0).
    vect2f average = sum * (1.0f / static_cast<float>(count));
    if (average.LengthSq() > m_range * m_range)
        average = average * (m_range / average.Length());
    aim += average;
    return count;
}

void CGrenadeLauncher::StartCooldown(int base)
{
    // A tenth either way varies the wait: a base of 5000 gives 4500 to 5500. The drawn value is
    // kept as the period too, so progress can be measured against the real length.
    const int spread = static_cast<int>(static_cast<float>(base) * kCooldownSpread);
    m_cooldownPeriod = CRandomGenerator::GetInstance().GetRangeInt(base - spread, base + spread);
    m_cooldown = m_cooldownPeriod;
}

CEntity* CGrenadeLauncher::Toss(const vect2f& point, int kind)
{
    const int cost = GetGrenadeCost(kind);
    // Toss can be called directly, so it tests cooldown and cost again. It does not check range,
    // walls or other grenades; that is up to the caller.
    if (m_cooldown != 0 || GetResources() < cost)
        return nullptr;
    IEntityWorld* world = m_owner->GetWorld();
    const vect2f from = m_owner->GetPos();
    IEffectSpawner* effects = EffectsOf(world);
    CEntity* grenade =
        effects ? effects->Launch(LaunchRequest::MarineGrenade(point, from, kind, m_owner, true)) : nullptr;

    // A paid throw got past the resource test, so a pool exists here. A free mini grenade skips
    // this block and works without any pool.
    if (cost != 0)
    {
        CAmmoPool* pool = FindAmmoPool(world);
        pool->Change(-cost);
        pool->ShowAmountAt(from, -cost);
        pool->ShowWaveAt(from, false);
    }
    const int base = kind == 1 ? static_cast<int>(m_miniCooldownScale * kMiniCooldownMs)
                               : static_cast<int>(m_grenadeCooldownScale * kGrenadeCooldownMs);
    StartCooldown(base);
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineGrenadeToss", from);
    if (kind == 0)
    {
        world->PostNotification(NT_GRENADE_TOSSED, m_owner->GetId(), &point, "");
        world->ChangeStat(ST_GRENADES_TOSSED, 1.0f);
        world->ChangeStat(ST_MU_GRENADES, 1.0f);
    }
    return grenade;
}

void CGrenadeLauncher::ProtonFire(CEntity* target)
{
    if (m_cooldown != 0 || !target)
        return;
    IEntityWorld* world = m_owner->GetWorld();
    CAmmoPool* pool = FindAmmoPool(world);
    const vect2f from = m_owner->GetPos();
    int pulses = 0;
    // Each pulse costs 1 ammunition and deals 3150 damage. The conditions are tested again before
    // every pulse, so nothing more is spent once the target is dead or invulnerable; 12 ammunition
    // on a target that outlasts it makes 12 pulses.
    while (pool && pool->GetResources() > 0 && !target->GetIsDead() && !target->GetIsInvulnerable() &&
           target->GetNotable())
    {
        pool->Change(-1);
        ++pulses;
        target->Damage(kProtonDamage, DT_GRENADE, m_owner->GetHandleKey(), target->GetPos() - from);
    }
    const vect2f at = target->GetPos();
    // The shake grows with the square root of the pulses: 8 pulses give a strength of 4, and none
    // give 0.
    world->ShakeCamera(std::sqrt(2.0f * static_cast<float>(pulses)), kShakeSteps, at);
    if (pulses == 0)
        return;
    // At least one pulse was fired, which proves that the pool is not null.
    pool->ShowAmountAt(from, -pulses);
    pool->ShowWaveAt(from, false);
    StartCooldown(static_cast<int>(m_grenadeCooldownScale * kGrenadeCooldownMs));

    IEffectSpawner* effects = EffectsOf(world);
    if (effects)
    {
        // A wide blue beam with a thin white core.
        const EnergyBeamLook beams[] = {{5.0f, CColour(0.2f, 0.2f, 1.0f, 0.0f)},
                                        {2.0f, CColour(1.0f, 1.0f, 1.0f, 0.0f)}};
        for (const EnergyBeamLook& look : beams)
            if (CEntity* beam = effects->Make(LastingRequest::EnergyBeam(from, at, look)))
                world->AddEntity(beam, false);
        effects->Blast(BlastRequest::Explosion(0, TEAM_NONE, at, kProtonBlastRadius, 0, kBlastImpulse,
                                               kProtonBlastTypes));
    }
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineProtonFire", from);
    if (!effects)
        return;
    // Sparks need 9 or more pulses, and the second test keeps a marine that already has them from
    // getting another set.
    if (pulses >= kProtonSparksPulses && !effects->HasStaticSparks(m_owner))
        if (CEntity* sparks = effects->Make(LastingRequest::StaticSparks(m_owner, kProtonSparksMs)))
            world->AddEntity(sparks, false);
    const int silhouetteMs = target->GetIsDead() ? kKillSilhouetteMs : kHitSilhouetteMs;
    if (CEntity* silhouette =
            effects->Make(LastingRequest::Silhouette(target, silhouetteMs, "SniperAfterimage")))
        world->AddEntity(silhouette, false);
}
