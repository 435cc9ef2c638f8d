#include "alien/TowerHardpoint.h"

#include "alien/Bulwark.h"
#include "alien/DefTower.h"
#include "alien/DeploySite.h"
#include "alien/MimicEgg.h"
#include "alien/SandKing.h"
#include "alien/SpawnerWalker.h"
#include "audio/PlaySound.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"
#include "map/VectorMap.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/PointerTypes.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kDrawLayer = 12;
constexpr float kThreat = 90.0f;
constexpr int kPoisonDrainMs = 20000;
constexpr float kBurnSeconds = 1.0f;
constexpr float kDamageLimiterRate = 20000.0f;
constexpr float kExecuteThreshold = 0.5f;
// A full heal takes this many seconds once it is left alone.
constexpr unsigned kRegenSeconds = 10;
constexpr float kWallStrength = 1.5f;
// Towers planted by a hardpoint grow in under a third of the usual time.
constexpr float kTowerGrowthScale = 0.3f;
// A hit draws a blood puff when an integer of 0..kPuffDraw falls below a
// hundredth of its damage.
constexpr int kPuffDraw = 120;
constexpr float kPuffScatter = 2.0f;
} // namespace

const char* CTowerHardpoint::GetClassName(int kind)
{
    switch (kind)
    {
    case HK_MIMICS:
        return "CTowerHardpoint_Mimics";
    case HK_GUARDS:
        return "CTowerHardpoint_Guards";
    default:
        return "CTowerHardpoint_Towers";
    }
}

int CTowerHardpoint::GetSlotCount(int kind)
{
    switch (kind)
    {
    case HK_MIMICS:
        return 5;
    case HK_GUARDS:
        return 7;
    default:
        return 6;
    }
}

CTowerHardpoint::CTowerHardpoint(IEntityWorld* world, const vect2f& position, int kind)
    : CEntity(world), CGuardianBase(this), m_kind(kind >= HK_TOWERS && kind <= HK_GUARDS ? kind : HK_TOWERS),
      m_baseAngle(CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI)), m_rings(this), m_reachRing(this)
{
    m_pos = position;
    SetShadow(1.5f, 0.6f);
    m_radius = 1.0f;
    m_drawLayer = kDrawLayer;
    SetTeam(TEAM_RED);
    SetFlag(true, kAlienCreatureFlags);
    m_deathNoticeKind = DNK_OTHER;
    m_building = true;
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    SetBaseThreat(kThreat);
    m_poisonPeriod = kPoisonDrainMs;
    SetBurnDuration(kBurnSeconds);
    SetDamageLimiterRate(kDamageLimiterRate);
    SetImmunity(kBlastDamageType, true);
    SetExecuteThreshold(kExecuteThreshold);
    if (world)
    {
        MakeBulwark();
        SpawnHealBot();
        if (IEffectSpawner* effects = EffectsOf(world))
            if (CEntity* decal =
                    effects->Make(LastingRequest::GroundDecal("DynamicInfestDecal", this, false, false)))
                world->AddEntity(decal, false);
    }
    m_rings.SetHealthRingEnabled(true);
    m_statusRings = &m_rings;
    m_reachRing.UseAltColours();
    m_rangeRing = &m_reachRing;
    SetAnimationByName("HardpointSpawning", true);
}

CTowerHardpoint::~CTowerHardpoint() = default;

void CTowerHardpoint::MakeBulwark()
{
    auto* wall = new CBulwark(m_world, m_pos);
    wall->SetDuration(0)->SetStrength(kWallStrength)->SetOwner(this);
    m_world->AddEntity(wall, true);
    m_bulwark.Set(wall);
}

void CTowerHardpoint::SpawnHealBot()
{
    KillHealBotsOf(m_world->GetRoles(), this);
    if (IHumanForces* forces = m_world->GetServices().Find<IHumanForces>())
        if (CEntity* bot = forces->CreateHealBot(this, kHealBotRange))
            m_world->AddEntity(bot, true);
    m_reachRing.SetSecondaryRadius(kHealBotRange);
}

void CTowerHardpoint::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (const char* kind = XmlChildText(element, "kind"))
    {
        const char* const names[] = {"TOWERS", "MIMICS", "GUARDIANS"};
        for (int i = 0; i < 3; ++i)
            if (std::strcmp(kind, names[i]) == 0)
                m_kind = i;
    }
}

void CTowerHardpoint::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    world->GetRoles().Register(ER_GUARDIAN_BASE, this);
    PlaySoundAt("HardpointSpawned", m_pos);
}

void CTowerHardpoint::UpdateGuardians(CEntity* threat)
{
    for (const EHandle<>& unit : m_units)
        if (auto* guard = dynamic_cast<CSandKing*>(unit.GetPtr()))
            guard->GuardAgainst(threat);
}

void CTowerHardpoint::Update(int dt)
{
    CEntity::Update(dt);

    m_regenDelay.Add(-dt);
    if (m_regenDelay.IsZero())
    {
        const unsigned gain =
            static_cast<unsigned>(GetMaxHitPoints()) * static_cast<unsigned>(dt) / 1000u / kRegenSeconds;
        m_hitPoints.SetValue(static_cast<int>(std::min<unsigned>(static_cast<unsigned>(GetHitPoints()) + gain,
                                                                 static_cast<unsigned>(GetMaxHitPoints()))));
    }

    m_bulwarkTimer.Add(-dt);
    if (m_bulwarkTimer.IsZero() && !m_bulwark.GetIsValid())
    {
        MakeBulwark();
        m_bulwarkTimer.SetValue(kBulwarkMs);
    }

    const int slots = GetSlotCount(m_kind);
    bool someEmpty = false;
    for (int j = 0; j < slots; ++j)
        someEmpty = someEmpty || !m_units[j].GetIsValid();
    if (someEmpty)
    {
        m_spawnTimer.Add(-dt);
        if (m_spawnTimer.IsZero())
            RefillSlots();
    }

    if (m_animation.IsFinished())
        SetAnimationByName("HardpointIdle", false);
}

void CTowerHardpoint::RefillSlots()
{
    const int slots = GetSlotCount(m_kind);
    const CVectorMap& map = m_world->GetVectorMap();
    for (int j = 0; j < slots; ++j)
    {
        if (m_units[j].GetIsValid())
            continue;
        const float angle = TWO_PI * static_cast<float>(j) / static_cast<float>(slots) + m_baseAngle;
        const vect2f dir(std::cos(angle), std::sin(angle));
        float d = kUnitDistance;
        vect2f hit;
        if (map.Raycast(m_pos, m_pos + dir * kUnitDistance, hit))
            d = (hit - m_pos).Length();
        vect2f spot = m_pos + dir * d;
        // Step in towards the hardpoint until the unit fits beside the wall.
        while (d > m_radius)
        {
            if (!map.CircleHitsWall(spot, kUnitClearance))
                break;
            spot = m_pos + dir * d;
            d -= 1.0f;
        }
        if (CEntity* unit = MakeUnit(spot))
        {
            m_world->AddEntity(unit, true);
            m_units[j].Set(unit);
        }
    }
    if (!m_firstSpawn)
        SetAnimationByName("HardpointAttack", true);
    m_firstSpawn = false;
    m_spawnTimer.SetValue(kRefillMs);
}

CEntity* CTowerHardpoint::MakeUnit(const vect2f& spot)
{
    switch (m_kind)
    {
    case HK_MIMICS:
    {
        auto* egg = new CMimicEgg(m_world, spot);
        egg->AddShell();
        return egg;
    }
    case HK_GUARDS:
    {
        auto* guard = new CSandKing(m_world, spot);
        guard->SetGuardianBase(this);
        return guard;
    }
    default:
    {
        auto* tower = new CCactus(m_world, spot);
        tower->ScaleSpawnTime(kTowerGrowthScale);
        return tower;
    }
    }
}

bool CTowerHardpoint::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    if (type == DT_BURN)
        amount /= 42;
    else if (type == DT_SNIPER)
        amount = static_cast<int>(static_cast<float>(amount) * 1.53f);
    else if (type == DT_GRENADE)
        amount *= 15;
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()) || amount <= 0)
        return false;
    m_regenDelay.SetValue(m_regenDelay.GetMaximum());
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    if (random.GetRangeInt(0, kPuffDraw) < amount / 100)
    {
        const float u = random.GetRange(0.0f, kPuffScatter);
        const vect2f spot = m_pos + MakePolar(u, random.GetRange(0.0f, TWO_PI));
        if (IEffectSpawner* effects = EffectsOf(m_world))
            effects->Spill(SpillRequest::BloodPuff(spot, 1.0f, 0.2f, true));
    }
    PlaySoundAt("AlienBuildingDamage", m_pos);
    return true;
}

void CTowerHardpoint::Die(int overkill)
{
    PlaySoundAt("HardpointDeath", m_pos);
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Spill(SpillRequest::AlienBloodSplash(m_pos, 1.2f));
    // Its units, wall and heal bot stay: the marines still have to clear them.
    CEntity::Die(overkill);
}

// --- the walker that grows one ----------------------------------------------------------------------

namespace
{
constexpr int kSpawnerHitPoints = 24500;
} // namespace

CHardpointSpawner::CHardpointSpawner(IEntityWorld* world, const vect2f& position, int kind)
    : CBaseZombie(world, position), m_kind(kind)
{
    SetMaxHitPoints(kSpawnerHitPoints);
    m_attackTimer = CClampedCounter(500, 500);
    m_reach = 36.0f;
    m_speed = 4.0f;
    SetUpSpawnerWalker(*this, world, "NecronodeSpawner");
}

CHardpointSpawner::~CHardpointSpawner() = default;

void CHardpointSpawner::Update(int dt)
{
    CBaseZombie::Update(dt);
    if (m_deployCheckTimer.Add(-dt) || m_deployCheckTimer.IsZero())
    {
        const bool ignorePoints = m_world->GetLevelRules().GetBool("HiveCtrAttack", false);
        m_canDeploy = CanDeployHere(*this, ignorePoints);
        m_deployCheckTimer.SetValue(m_deployCheckTimer.GetMaximum());
    }
    // The walk is over (or there never was one): settle here if it may.
    if (!GetHasMoveTarget())
        Kill();
}

void CHardpointSpawner::OnThreatNearby(CEntity* threat)
{
    if (!threat || threat->GetIsFriendlyWith(this) || !IsDistLess(m_pos, threat->GetPos(), kDeployRange) ||
        !threat->GetNotable() || threat->GetIsInvisible() || threat->GetIsDead())
        return;
    if (m_canDeploy)
        Kill();
}

void CHardpointSpawner::Kill()
{
    if (GetIsDead())
        return;
    if (m_canDeploy)
    {
        auto* hardpoint = new CTowerHardpoint(m_world, m_pos, m_kind);
        m_world->AddEntity(hardpoint, true);
        if (IEffectSpawner* effects = GetEffects())
            effects->Flash(FlashRequest::PhysicalExplosion(m_pos, 4.5f));
        m_world->AddPointerNotice(hardpoint, PNT_ALIEN_DANGER);
        m_world->PostNotification(NT_ALIEN_STRUCTURE_SPAWNED, hardpoint->GetId(), &m_pos,
                                  CTowerHardpoint::GetClassName(m_kind));
    }
    CEntity::Kill();
}

bool CHardpointSpawner::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    return CBaseZombie::Damage(ScaleSpawnerWalkerDamage(amount, type), type, attackerKey, vect2f());
}
