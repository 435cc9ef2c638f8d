/*
 * Runs the stationary alien towers: a shared base that grows, heals, aims and dies, and two kinds
 * that supply the attack. While growing, a tower only plays its animation and takes extra damage.
 * Once grown it does not search for enemies; OnThreatNearby hands it candidates, and Update
 * rechecks the chosen one, turns the head and calls the kind's Attack when it points close enough.
 * The attack timer links the two, as Attack may set a new cooldown that Update then starts. The
 * carapace mutation puts a bulwark around the tower, owned by it.
 */
#include "alien/DefTower.h"

#include "alien/Bulwark.h"
#include "alien/DefenderFactory.h"
#include "alien/BaseZombie.h"
#include "audio/PlaySound.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/TextureManager.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/SpatialGrid.h"
#include "world/contracts/StatManager.h"
#include "world/queries/TargetFilter.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float kOuterRadius = 5.0f;
constexpr float kRadius = 0.7f;
constexpr int kDrawLayer = 12;
constexpr int kTallyDrainMs = 20000;
constexpr float kBurnSeconds = 1.0f / 7.0f;
constexpr float kDamageLimiterRate = 20000.0f;
constexpr int kScanMs = 1000;
// The head fires within this many degrees of the target and stops turning
// within the smaller one, turning at this many degrees a second.
constexpr float kFireCone = 10.0f;
constexpr float kAimDeadZone = 5.0f;
constexpr float kTurnRate = 500.0f;
constexpr float kReadyThreat = 80.0f;
constexpr float kReloadingThreat = 110.0f;
constexpr float kCarapaceReach = 2.0f;
constexpr float kDeathAmmoChance = 0.3f;
constexpr int kSpikeDamage = 20000;
constexpr int kLargeSpike = 2;
constexpr float kAimWobble = 0.017f;
constexpr int kSpawnCooldown = 400;

// The result runs from -180 to 180, with 0 along x and 90 along y.
float Degrees(const vect2f& v)
{
    return std::atan2(v.y, v.x) * 180.0f / PI;
}
} // namespace

// The scan timer starts at a random point of its second, so towers made together do not all
// recheck their targets in the same step.
CDefTower::CDefTower(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_scanTimer(kScanMs, CRandomGenerator::GetInstance().GetRangeInt(0, kScanMs)),
      m_headAngle(CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f)), m_rings(this), m_reachRing(this)
{
    m_pos = position;
    m_cullRadius = kOuterRadius;
    m_shadowOffset = 0.9f;
    m_radius = kRadius;
    m_drawLayer = kDrawLayer;
    SetTeam(TEAM_RED);
    m_deathNoticeKind = DNK_OTHER;
    m_building = true;
    SetNotable(true);
    SetFlag(true, kAlienCreatureFlags);
    m_poisonPeriod = kTallyDrainMs;
    SetBurnDuration(kBurnSeconds);
    SetDamageLimiterRate(kDamageLimiterRate);
    // This value holds through growth, because Update returns before its own threat line until the
    // tower is grown.
    SetBaseThreat(150.0f);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    // The base is given pointers to this tower's own members, so a copied tower would still point
    // at the rings of the first.
    m_statusRings = &m_rings;
    m_reachRing.UseAltColours();
    m_rangeRing = &m_reachRing;
    m_killCategory = KC_TOWER;
    SetMaxHitPoints(kHitPoints);
}

CDefTower::~CDefTower() = default;

bool CDefTower::IsMutationActive(int mutation) const
{
    const IMutationManager* mutations = m_world ? m_world->GetServices().Find<IMutationManager>() : nullptr;
    // A missing world or mutation manager reads as inactive, so the kinds can ask this from their
    // constructors.
    return mutations && mutations->IsMutationActive(mutation);
}

// --- growth ----------------------------------------------------------------------------------------

void CDefTower::BeginSpawning(const char* name)
{
    // The name is the prefix of the animation names, so "Cactus" needs CactusSpawning,
    // CactusTurretSpawning, CactusIdle, CactusTurret and CactusAttack.
    m_name = name;
    SetAnimationByName(m_name + "Spawning", true);
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation(m_name + "TurretSpawning"));
    // Towers planted together should not move in step.
    m_animation.SetProgress(CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f));
}

void CDefTower::ResetAnimations()
{
    // This changes nothing when the timer has just run out, but it is what ends growth when
    // LoadFromXML calls this early.
    m_spawnTimer.SetValue(0);
    SetAnimationByName(m_name + "Idle", true);
    m_head.SetAnimation(CTextureManager::GetInstance().GetAnimation(m_name + "Turret"));
    // The head's animation is replayed with each attack; starting at its end keeps a new tower
    // from seeming to fire.
    m_head.JumpToEnd();
    // 128 is the suicide alien's blast. The immunity comes with completion, so a growing tower
    // does not have it yet.
    SetImmunity(128, true);
    // Drawn once on completion: about 65 in 100 towers get the threshold.
    if (CRandomGenerator::GetInstance().GetBool(0.65f))
        SetExecuteThreshold(0.3f);
}

void CDefTower::SetRange(float range)
{
    m_range = range;
    // The ring has its own copy of the radius; changing m_range without this would show the old
    // reach.
    m_reachRing.SetPrimaryRadius(range);
}

void CDefTower::ScaleSpawnTime(float factor)
{
    // The factor applies to the full growth time, not to what is left, so 0.5 always sets half of
    // kGrowthMs and repeated calls do not compound.
    if (GetIsGrowing())
        m_spawnTimer.SetValue(static_cast<int>(static_cast<float>(kGrowthMs) * factor));
}

bool CDefTower::GetIsBusy() const
{
    return !m_attackTimer.IsZero() || m_target.GetIsValid() || GetIsGrowing();
}

CBulwark* CDefTower::BuildCarapace()
{
    // Null when a bulwark already stands within 2 of the tower; that wall keeps its own duration
    // and owner.
    CBulwark* carapace = SpawnBulwark(*m_world, m_pos, kCarapaceReach);
    if (carapace)
    {
        // Without this the wall would go after its default 30 s; the owner set next makes it go
        // with the tower instead.
        carapace->SetDuration(0);
        carapace->SetOwner(this);
    }
    return carapace;
}

void CDefTower::LoadFromXML(const TiXmlElement* element)
{
    if (const char* complete = XmlChildText(element, "complete"))
        if (std::strcmp(complete, "true") == 0)
            ResetAnimations();
    CEntity::LoadFromXML(element);
}

// --- the step --------------------------------------------------------------------------------------

void CDefTower::Update(int dt)
{
    CEntity::Update(dt);
    m_head.Update(dt);
    // Velocity left after the base's update is dropped, so a tower does not drift.
    m_vel = vect2f();

    if (GetIsGrowing())
    {
        // The step that completes the growth also returns here, so healing and aiming begin one
        // step later.
        if (m_spawnTimer.Add(-dt))
            ResetAnimations();
        return;
    }

    m_regenTimer.Add(-dt);
    if (m_regenTimer.IsZero())
    {
        // Left alone for 5 s, a tower heals completely in another 5 s.
        const unsigned gain =
            static_cast<unsigned>(GetMaxHitPoints()) * static_cast<unsigned>(dt) / 5000u;
        // A tower of 100000 hit points gains 320 in a 16 ms step. Unsigned arithmetic doubles the
        // room for the product of hit points and milliseconds, and the minimum stops healing at
        // full.
        m_hitPoints.SetValue(static_cast<int>(std::min<unsigned>(
            static_cast<unsigned>(GetHitPoints()) + gain, static_cast<unsigned>(GetMaxHitPoints()))));
    }

    m_attackTimer.Add(-dt);
    CEntity* target = m_target.GetPtr();

    // Without a target the timer rests at 0, so a new one is checked at once.
    if (m_scanTimer.Add(-dt) && target)
    {
        // A held target is tested again once a second, so one that is no longer valid can stay
        // chosen for up to that long.
        CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_damageType);
        if (!GetIsValidTarget(target, m_range, filter, false))
        {
            m_target.Set(nullptr);
            target = nullptr;
        }
        m_scanTimer.SetValue(kScanMs);
    }

    if (target && m_attackTimer.IsZero())
    {
        const float aim = Degrees(target->GetPos() - m_pos);
        // The difference is brought into -180 to 180 so the head takes the short way round. Head
        // 350 and target 10 give 340, which becomes -20, so the head turns forward through 360.
        float diff = std::fmod(m_headAngle - aim, 360.0f);
        if (diff <= -180.0f)
            diff += 360.0f;
        else if (diff > 180.0f)
            diff -= 360.0f;
        if (std::fabs(diff) < kFireCone)
        {
            Attack(target);
            SetAnimationByName(m_name + "Attack", false);
            m_head.Restart();
            // This must come after Attack, which may have changed the maximum; filled earlier, the
            // timer would run the previous cooldown.
            m_attackTimer.SetValue(m_attackTimer.GetMaximum());
        }
        // Between 5 and 10 degrees the tower fires and turns in the same step. A 16 ms step turns
        // 8 degrees; for steps up to 20 ms the turn is at most 10, the full width of the dead
        // zone, so the head cannot jump across it and swing back and forth.
        if (std::fabs(diff) > kAimDeadZone)
        {
            const float turn = static_cast<float>(dt) / 1000.0f * kTurnRate;
            m_headAngle += diff < 0.0f ? turn : -turn;
        }
    }
    else if (!target && m_attackTimer.IsZero() && m_animation.IsFinished())
        SetAnimationByName(m_name + "Idle", false);

    // A tower is a stronger threat while reloading: a cactus, with its bonus of 1, reads 81 when
    // ready and 111 after a shot.
    SetBaseThreat(m_threatBonus + (m_attackTimer.IsZero() ? kReadyThreat : kReloadingThreat));
}

void CDefTower::OnThreatNearby(CEntity* threat)
{
    if (!threat || GetIsGrowing())
        return;
    if (CEntity* current = m_target.GetPtr())
    {
        // A stronger threat takes over, but a vulnerable target is never
        // swapped for one that cannot be hurt; an invulnerable one is
        // dropped for any that can.
        const bool keepsInvulnerable = current->GetIsInvulnerable() && !threat->GetIsInvulnerable();
        if (threat->GetThreat(0.0f) < current->GetThreat(1.0f) && !keepsInvulnerable)
            return;
        if (!current->GetIsInvulnerable() && threat->GetIsInvulnerable())
            return;
    }
    // The newcomer must pass the same test as the recheck in Update; if it fails, the present
    // target is kept.
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_damageType);
    if (GetIsValidTarget(threat, m_range, filter, false))
        m_target.Set(threat);
}

// --- hits and death -----------------------------------------------------------------------------------

bool CDefTower::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    // The growth factor multiplies with the type's factor: a grenade of 1000 does 15000 to a grown
    // tower and 30000 to a growing one, and an explosive does four times its amount during growth.
    const bool growing = GetIsGrowing();
    if (growing)
        amount *= 2;
    switch (type)
    {
    case DT_EXPLOSIVE:
        if (growing)
            amount *= 2;
        break;
    case DT_GRENADE:
        amount *= 15;
        break;
    case DT_BURN:
        amount /= 10;
        break;
    case DT_POISON:
        // Integer division drops the remainder, so poison below 20 does nothing to a grown tower,
        // nor does poison below 10 to a growing one.
        amount /= 20;
        break;
    default:
        break;
    }
    // A hit scaled down to 0 ends here as not dealt, so it neither delays healing nor makes a
    // sound.
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()) || amount <= 0)
        return false;
    // Each hit that gets through starts the wait for healing again from the top.
    m_regenTimer.SetValue(m_regenTimer.GetMaximum());

    m_splashGauge.Add(amount);
    // Blood comes per amount of damage. A killing hit empties the gauge without a puff, since Die
    // spills its own blood.
    if (m_splashGauge.GetValue() >= m_splashGauge.GetMaximum())
    {
        if (!GetIsDead())
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            vect2f offset = direction;
            offset.Rotate(random.GetRangeBell(2, -1.0f, 1.0f) * PI * 0.25f);
            offset *= random.GetRange(0.5f, 1.0f);
            if (IEffectSpawner* effects = EffectsOf(m_world))
                effects->Spill(SpillRequest::BloodPuff(m_pos + offset, 1.0f, 0.0f, true));
        }
        m_splashGauge.SetValue(0);
    }
    // The handle keeps it to one fountain at a time; another starts only when a hit lands after
    // the last is gone.
    if (!m_bloodFountain.GetIsValid())
        if (IEffectSpawner* effects = EffectsOf(m_world))
            if (CEntity* fountain = effects->Spill(SpillRequest::BloodFountain(this)))
            {
                m_world->AddEntity(fountain, false);
                m_bloodFountain.Set(fountain);
            }
    PlaySoundAt("AlienBuildingDamage", m_pos);
    return true;
}

void CDefTower::Die(int /*overkill*/)
{
    // A tower killed while still growing gives no reward.
    if (!GetIsGrowing())
    {
        const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
        if (upgrades && upgrades->GetIsUpgradeActive(MU_DEATHAMMO) &&
            CRandomGenerator::GetInstance().GetBool(kDeathAmmoChance))
        {
            EntitySpawn spawn;
            spawn.world = m_world;
            spawn.position = m_pos;
            if (CEntity* belt = m_world->GetEntityFactory().Create("CAmmoBelt", spawn))
                m_world->AddEntity(belt, true);
        }
        // The level file can set the reward; 100 is the default.
        m_world->ChangeStat(ST_XENOCIDE_REWARD, m_world->GetLevelParams().GetFloat("KillReward_Tower", 100.0f));
        m_world->ChangeStat(ST_KILLED_TOWERS, 1.0f);
        m_world->ShakeCamera(0.5f, 20, m_pos);
    }
    PlaySoundAt("DefTowerDeath", m_pos);
    if (IEffectSpawner* effects = EffectsOf(m_world))
    {
        effects->Spill(SpillRequest::AlienBloodSplash(m_pos, 1.0f));
        effects->Spill(SpillRequest::Debris("HiveDebris", m_pos, 4.0f, false));
    }
    // Kill comes last, after the effects that need the position. Calling Kill directly would skip
    // the reward, the blood and the sound of this method.
    Kill();
}

// --- mutations ---------------------------------------------------------------------------------------------

void CDefTower::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    PlaySoundAt("TowerSpawned", m_pos);
    // A tower that joins while the mutation is already on gets its wall here; those already
    // standing get it from OnMutationActivated.
    if (IsMutationActive(ZU_TOWER_CARAPACE))
        BuildCarapace();
}

void CDefTower::OnMutationActivated(int mutation)
{
    if (mutation == ZU_TOWER_CARAPACE)
        BuildCarapace();
}

void CDefTower::OnMutationDeactivated(int mutation)
{
    if (mutation != ZU_TOWER_CARAPACE)
        return;
    // Every bulwark on the tower goes, whoever raised it.
    std::vector<CEntity*> near;
    // The walls are collected before the loop, so killing one does not disturb the grid query.
    m_world->GetSpatialGrid().QueryCircle(m_pos, kCarapaceReach, near);
    for (CEntity* entity : near)
        if (dynamic_cast<CBulwark*>(entity) && (entity->GetPos() - m_pos).Length() <= kCarapaceReach)
            entity->Kill();
}

// --- drawing ---------------------------------------------------------------------------------------------

void CDefTower::Draw()
{
    // The base draws the body first, then the head goes on top at its own angle, with its shadow
    // beneath it.
    CEntity::Draw();
    if (!m_head.HasFrames())
        return;
    const float scale = m_world->GetBaseSpriteScale();
    if (GetDrawShadows() && m_shadowOffset > 0.0f && m_shadowAlpha > 0.0f)
    {
        // An offset of 0.9 moves the shadow about 1.27 along each axis.
        const float k = std::sqrt(2.0f) * m_shadowOffset;
        glPushMatrix();
        glTranslatef(m_pos.x + k, m_pos.y - k, 0.0f);
        glRotatef(m_headAngle, 0.0f, 0.0f, 1.0f);
        glColor4f(0.0f, 0.0f, 0.0f, m_shadowAlpha);
        m_head.DrawScaled(scale);
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_headAngle, 0.0f, 0.0f, 1.0f);
    // Replaces the black set for the shadow, which would otherwise tint the head.
    m_colour.ApplyGL();
    m_head.DrawScaled(scale);
    glPopMatrix();
}

// --- the kinds ---------------------------------------------------------------------------------------------

CCactus::CCactus(IEntityWorld* world, const vect2f& position) : CDefTower(world, position)
{
    SetAttackCooldown(1000);
    // The constructor reads both mutations as they stand; the handlers below follow later changes.
    SetDamageType(IsMutationActive(ZU_SHARPNESS) ? DT_NORMAL : DT_POISON);
    SetRange(IsMutationActive(ZU_BOMBARDMENT) ? kLongRange : kRange);
    BeginSpawning("Cactus");
    m_threatBonus = 1.0f;
}

void CCactus::Attack(CEntity* target)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const vect2f d = target->GetPos() - m_pos;
    const float r = d.Length();
    // The vector is at right angles to the shot and as long as it, so the miss grows with
    // distance: up to 0.34 at 20, about one degree either way.
    const vect2f aim = target->GetPos() + vect2f(d.y, -d.x) * (random.GetRange(-1.0f, 1.0f) * kAimWobble);
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Launch(LaunchRequest::Spike(this, aim, kSpikeDamage, kLargeSpike, 0.0f, false));
    // 1000 ms up to the normal range, 2000 ms at the long one.
    const float reach = Clamp((r - kRange) / (kLongRange - kRange), 0.0f, 1.0f);
    // Halfway between the two ranges gives 1500 ms. Update starts the timer with this value right
    // after the attack.
    SetAttackCooldown(1000 + static_cast<int>(reach * 1000.0f));
    // Firing is allowed up to 10 degrees off, so the head is set onto the target to match the
    // spike's path.
    m_headAngle = Degrees(d);
    PlaySoundAt("SpitTowerShot", m_pos);
}

void CCactus::OnMutationActivated(int mutation)
{
    // The base raises the carapace; leaving this call out would cost the cactus that mutation.
    CDefTower::OnMutationActivated(mutation);
    if (mutation == ZU_SHARPNESS)
        SetDamageType(DT_NORMAL);
    else if (mutation == ZU_BOMBARDMENT)
        SetRange(kLongRange);
}

void CCactus::OnMutationDeactivated(int mutation)
{
    CDefTower::OnMutationDeactivated(mutation);
    if (mutation == ZU_SHARPNESS)
        SetDamageType(DT_POISON);
    else if (mutation == ZU_BOMBARDMENT)
        SetRange(kRange);
}

CSpawnNode::CSpawnNode(IEntityWorld* world, const vect2f& position) : CDefTower(world, position)
{
    SetAttackCooldown(kSpawnCooldown);
    SetDamageType(DT_NORMAL);
    SetRange(50.0f);
    BeginSpawning("SpawnNode");
}

void CSpawnNode::Attack(CEntity* target)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float distance = random.GetRange(0.0f, m_radius);
    const float angle = random.GetRange(0.0f, TWO_PI);
    // The defender appears within the tower's own radius, at most 0.7 from its centre.
    const vect2f spot = m_pos + MakePolar(distance, angle);
    const float facing = Degrees(target->GetPos() - m_pos);
    // No defender may come back; the cooldown and the sound follow all the same.
    if (CBaseZombie* defender = SpawnDefensiveAlien(*m_world, m_team, spot, facing))
        defender->SetMoveTarget(target->GetPos());
    // The cost factor stretches the wait between defenders: 1.5 turns 400 ms into 600.
    const int cooldown = static_cast<int>(GetDefensiveSpawnCostFactor(*m_world) * kSpawnCooldown);
    m_attackTimer = CClampedCounter(cooldown, cooldown);
    PlaySoundAt("SpawnTowerSpawns", m_pos);
}
