#include "human/Human.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/BaseWeapon.h"
#include "human/HumanForces.h"
#include "human/MarineClass.h"
#include "human/MarineServices.h"
#include "human/MarineWeapons.h"
#include "human/WeaponMelee.h"
#include "map/VectorMap.h"
#include "render/LightMap.h"
#include "render/ShaderManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityRings.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RangeRing.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"
#include "world/queries/RoleQueries.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

namespace
{
constexpr float kLauncherRange = 30.5f;
// How far from its medic the medic's heal bot looks for patients.
constexpr float kMedicHealBotRange = 40.0f;
constexpr int kIdleNoticeMs = 60000;
constexpr int kIdleNoticeKind = 4;
// A dropped crate weapon: tried along the facing in these steps, where a
// circle of the clearance stays clear of walls, and thrown at the speed.
constexpr float kCrateDropStep = 0.5f;
constexpr float kCrateDropReach = 1.5f;
constexpr float kCrateDropClearance = 2.0f;
constexpr float kCrateDropSpeed = 10.0f;

// Degeneration takes dt x (maximum hit points div 60000) / 1.25 each step:
// 38 hit points of a plain marine's 200000 per 16 ms step.
constexpr int kDegenerationPeriodMs = 60000;
constexpr float kDegenerationDivisor = 1.25f;
// God mode closes this share of the missing hit points per millisecond.
constexpr float kGodModeRefillMs = 500.0f;
// Wasting away in a fight is a wound that lands at once; at rest it fills
// the poison pool, which drains over the poison period.
constexpr int kDegenerationFightType = DT_STASIS;
constexpr int kDegenerationRestType = DT_POISON;
// A hero is this many times as tough in every respect.
constexpr int kHeroFactor = 4;
// An infested marine's damage limiter rate: half of these.
constexpr float kInfestedMinigunLimiter = 50000.0f;
constexpr float kInfestedLimiter = 40000.0f;
// An infested marine glows from within.
constexpr float kInfestedLightRadius = 15.0f;
// Units per second of a marine slowed as far as it goes.
constexpr float kSlowestWalk = 2.4f;

// The look of a marine that is no longer the player's plain soldier: a
// flat bright tint. Without a shader (a headless world) the tint stays.
void SetMarkedLook(CEntity& marine, const char* colourName)
{
    marine.SetColour(CColourManager::GetInstance().GetColour(colourName));
    if (CShaderProgram* program = CShaderManager::GetInstance().GetProgram("MonoBright"))
        marine.SetShaderProgram(program);
}

float Random01()
{
    return CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f);
}

float WrapDifference(float degrees)
{
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees <= -180.0f)
        degrees += 360.0f;
    return degrees;
}
} // namespace

CHuman::CHuman(IEntityWorld* world, const vect2f& pos)
    : CEntity(world), m_launcher(this, kLauncherRange), m_proximityNotifier(this),
      m_idleNotice(this, kIdleNoticeMs, kIdleNoticeKind), m_rings(this), m_weaponRing(this)
{
    m_retargetTimer.SetValue(CRandomGenerator::GetInstance().GetRangeInt(0, 500));
    SetCullRadius(60.0f);
    SetDrawLayer(16);
    m_ringRadius = CConstantManager::GetInstance().GetFloat("MarineRingRadius", 0.0f);
    SetShadow(1.0f, 0.4f);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    m_radius = kRadius;
    m_pos = pos;
    m_path.StandAt(pos);
    SetTeam(TEAM_BLUE);
    SetFlag(true, EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    m_mass = 3.0f;
    m_pickup = true;
    SetDeathNoticeKind(1);
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    SetPoisonPeriod(27000);
    SetCommandable(this);
    m_statusRings = &m_rings;
    m_rangeRing = &m_weaponRing;
    SetWeaponType(WT_AUTORIFLE);
    m_meleeWeapon.reset(new CWeaponMelee(this));
    m_meleeWeapon->SetAngle(m_angle);
}

CHuman::~CHuman() = default;

bool CHuman::GetIsInfested() const
{
    return GetTeam() != TEAM_BLUE;
}

const char* CHuman::GetClassName(int weaponType)
{
    return MarineClassOf(weaponType).className;
}

const char* CHuman::GetWeaponIconName(int weaponType)
{
    return MarineClassOf(weaponType).icon;
}

const char* CHuman::GetAnimPrefix(int weaponType)
{
    return MarineClassOf(weaponType).prefix;
}

void CHuman::SetWeaponType(int weaponType)
{
    m_weaponType = weaponType;
    const int keptCooldown = m_weapon ? m_weapon->GetCooldown() : 0;
    m_weapon = CreateMarineWeapon(static_cast<WeaponType>(weaponType), this);
    m_weapon->SetAngle(m_angle);
    m_weapon->AddCooldown(keptCooldown);

    const MarineClass& data = MarineClassOf(weaponType);
    SetKillCategory(data.killCategory);
    SetDamageLimiterRate(data.limiterRate);
    m_mass = data.mass;
    SetPoisonPeriod(data.poisonPeriod);
    m_retargetTimer = CClampedCounter(data.searchPeriod, static_cast<int>(data.searchPeriod * Random01()));
    m_autoGrenadeTimer = CClampedCounter(300, static_cast<int>(300 * Random01()));
    if (m_world)
    {
        // A medic brings its own heal bot; any other class sends the old one
        // home.
        KillHealBotsOf(m_world->GetRoles(), this);
        if (weaponType == WT_MEDIC)
            if (CHumanForces* forces = MarineServices::HumanForcesOf(m_world))
                if (CEntity* bot = forces->CreateHealBot(this, kMedicHealBotRange))
                    m_world->AddEntity(bot, true);
    }
    m_cloak.Arm(weaponType == WT_SABOTEUR);
    m_inspiration.End();
    UnsubscribeAll();
    if (weaponType == WT_OFFICER && m_world)
        if (CNotificationCenter* center = m_world->GetNotificationCenter())
            Subscribe(center, NT_ALIEN_HIVE_KILLED);

    const bool saboteur = weaponType == WT_SABOTEUR;
    m_launcher.SetEnabled(GetIsPlayerControlled());
    m_launcher.SetMiniEnabled(true);
    m_launcher.SetProtonMode(saboteur);
    if (saboteur)
        m_launcher.SetCooldownScales(0.2f, 2.0f);
    else
        m_launcher.SetCooldownScales(0.5f, 1.3f);
    m_launcher.SetRange(saboteur ? m_weapon->GetRange() : kLauncherRange);

    // Shots leave from the muzzle the class's sprite draws, not the centre.
    const vect2f firePoint =
        CConstantManager::GetInstance().GetVect2f(std::string(data.prefix) + "FirePoint", vect2f());
    m_weapon->SetMuzzleOffset(firePoint * (m_world ? m_world->GetBaseSpriteScale() : 1.0f));

    if (m_state != MS_ACTIVATE)
        m_focusTarget = 0;
    PlayAnim("Idle", true);
}

void CHuman::PlayAnim(const char* base, bool restart)
{
    std::string name = std::string(GetAnimPrefix(m_weaponType)) + base + (GetIsEnabled() ? "P" : "A");
    SetAnimationByName(name, restart);
}

void CHuman::MakeAutoMarine()
{
    if (!GetIsPlayerControlled())
        return;
    SetCommandable(nullptr);
    // Out of the player's hands, its rings are no longer the player's to see.
    m_statusRings = nullptr;
    m_rangeRing = nullptr;
    m_launcher.SetEnabled(false);
    SetMarkedLook(*this, "AutoMarine");
}

void CHuman::SetSpawnState(bool spawning, int ms)
{
    // A marine being beamed or flown in is not yet part of the fight.
    SetIsTargetable(!spawning);
    m_spawnTimer = CClampedCounter(spawning ? ms : 0, spawning ? ms : 0);
}

void CHuman::PostIdleNotice()
{
    m_idleNotice.Post();
}

void CHuman::AddInspiration(int ms)
{
    m_inspiration.Add(ms);
}

bool CHuman::GetCanRecycleWeapon() const
{
    if (!GetIsPlayerControlled())
        return false;
    if (m_crateWeapon)
        return true;
    const CHumanForces* forces = MarineServices::HumanForcesOf(m_world);
    return forces && forces->GetWeaponBPCost(m_weaponType) > 0 &&
           MarineServices::IsUpgradeActive(m_world, MU_RECYCLE);
}

void CHuman::RecycleWeapon()
{
    if (!GetCanRecycleWeapon())
        return;
    m_idleNotice.Reset();
    CHumanForces* forces = MarineServices::HumanForcesOf(m_world);
    if (m_crateWeapon)
    {
        // Thrown out ahead, as far as 1.5 units while a crate-sized circle
        // there stays clear of walls.
        const vect2f facing = MakePolar(1.0f, m_angle * TWO_PI / 360.0f);
        const CVectorMap& map = m_world->GetVectorMap();
        vect2f spot = m_pos;
        for (float along = kCrateDropStep; along <= kCrateDropReach; along += kCrateDropStep)
        {
            if (map.CircleHitsWall(m_pos + facing * along, kCrateDropClearance))
                break;
            spot = m_pos + facing * along;
        }
        if (forces)
            if (CEntity* crate = forces->CreateWeaponCrate(spot, m_weaponType, facing * kCrateDropSpeed))
                m_world->AddEntity(crate, true);
    }
    else if (forces)
    {
        // A refund, not a gain: the points leave the ones in use and count
        // as recycled.
        forces->GetBuildFunds().Refund(forces->GetWeaponBPCost(m_weaponType) -
                                       forces->GetWeaponBPCost(WT_AUTORIFLE));
    }
    m_crateWeapon = false;
    SetWeaponType(WT_AUTORIFLE);
}

void CHuman::AddAmmoFraction()
{
    // The marine's guns draw on the level's shared ammunition pool; there is
    // no per-marine magazine to fill.
}

void CHuman::RecycleWeaponOrder()
{
    if (!GetCanRecycleWeapon())
        return;
    RecycleWeapon();
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineUpgraded", m_pos);
    m_world->PostNotification(NT_WEAPON_RECYCLED, GetId(), &m_pos, "");
}

void CHuman::OnNotification(NotificationType type, const std::string&, const vect2f*, const std::string&)
{
    if (type == NT_ALIEN_HIVE_KILLED)
        m_inspiration.Inspire(m_weapon->GetRange(), true);
}

namespace
{
const char* ChildText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element->FirstChildElement(name);
    return child && child->GetText() ? child->GetText() : nullptr;
}

bool ChildIsTrue(const TiXmlElement* element, const char* name)
{
    const char* text = ChildText(element, name);
    return text && std::string(text) == "true";
}

// A number, or a "WT_..." name; 0 for anything else.
int ParseWeaponProperty(const std::string& text)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0')
        return static_cast<int>(number);
    return ParseWeaponType(text);
}
} // namespace

void CHuman::LoadFromXML(const TiXmlElement* element)
{
    if (const char* weapon = ChildText(element, "weapon"))
    {
        const int type = ParseWeaponProperty(weapon);
        if (type != 0)
            SetWeaponType(type);
    }
    if (ChildIsTrue(element, "auto"))
        MakeAutoMarine();
    if (ChildIsTrue(element, "hero"))
        MakeHero();
    if (ChildIsTrue(element, "godmode"))
        SetGodMode(true);
    CEntity::LoadFromXML(element);
    m_path.StandAt(m_pos);
}

void CHuman::MakeHero()
{
    m_poisonPeriod *= kHeroFactor;
    m_damageLimiterRate *= kHeroFactor;
    SetMaxHitPoints(GetMaxHitPoints() * kHeroFactor);
    SetHPFraction(1.0f);
    SetMarkedLook(*this, GetIsInfested() ? "VillainMarine" : "HeroMarine");
}

void CHuman::Infest()
{
    if (GetIsInfested())
        return;
    SetTeam(TEAM_RED);
    // The kill counts with the clones', not the squad's losses.
    SetKillCategory(KC_CLONE);
    m_degeneration = true;
    SetCommandable(nullptr);
    m_launcher.SetEnabled(false);
    m_damageLimiterRate = (m_weaponType == WT_MINIGUN ? kInfestedMinigunLimiter : kInfestedLimiter) / 2.0f;
    m_autoHunt = true;
    SetMarkedLook(*this, "InfestedMarine");
    CLightMap& lights = m_world->GetLightMap();
    lights.RemoveLightsOf(GetHandleKey());
    lights.AddLight(m_pos, kInfestedLightRadius, GetHandleKey(), 0, CColour(1.0f, 0.2f, 0.5f, 1.0f));
}

void CHuman::AddTeammate(CEntity* marine)
{
    if (!marine || marine == this)
        return;
    for (const EHandle<>& mate : m_teammates)
        if (mate.GetPtr() == marine)
            return;
    m_teammates.emplace_back(marine);
}

// --- paths and walking ------------------------------------------------------------------------

bool CHuman::FollowPath(int dt)
{
    vect2f walk;
    switch (m_path.Advance(dt, walk))
    {
    case CMarinePath::STEP_STOPPED:
        return false;
    case CMarinePath::STEP_WALK:
        WalkInDirection(walk, dt);
        break;
    case CMarinePath::STEP_ARRIVED:
        m_vel = vect2f();
        break;
    case CMarinePath::STEP_HOLD:
        break;
    }
    return true;
}

float CHuman::GetWalkSpeed() const
{
    const float base = GetIsInfested() ? 6.0f : MarineClassOf(m_weaponType).walkSpeed;
    const float boost = !m_inspiration.GetIsBoosted() ? 0.0f : std::max(0.0f, 14.0f - base);
    float poison = 1.0f;
    if (!GetIsInfested() && MarineServices::IsMutationActive(m_world, ZU_SLOWING_POISON))
        poison = 1.0f - 0.9f * std::min(1.0f, std::max(0.0f, GetDamageTallyFraction()));
    // Hits and towing slow a marine down to a crawl; it recovers quickly at
    // first and then ever more slowly.
    const float eased = 1.0f - m_slow.GetSlowFraction();
    const float g = eased * eased;
    return ((1.0f - g) * kSlowestWalk + g * base) * m_speedMultiple * poison + boost;
}

float CHuman::TurnTowards(const vect2f& direction, int dt)
{
    float target = std::atan2(direction.y, direction.x) * 180.0f / PI;
    if (target < 0.0f)
        target += 360.0f;
    const float difference = WrapDifference(m_angle - target);
    if (std::isnan(difference))
        return 0.0f;
    const float rate = std::min(800.0f, std::max(50.0f, std::fabs(difference) / 0.05f));
    const float step = rate * dt / 1000.0f;
    if (std::fabs(difference) < step)
        m_angle = target;
    else
        m_angle += difference > 0.0f ? -step : step;
    m_weapon->SetAngle(m_angle);
    if (m_meleeWeapon)
        m_meleeWeapon->SetAngle(m_angle);
    return difference;
}

void CHuman::WalkInDirection(vect2f direction, int dt)
{
    if (!m_path.SteerAroundBlocker(direction))
        return;
    const float difference = TurnTowards(direction, dt);
    if (std::fabs(difference) < 45.0f)
    {
        const float length = direction.Length();
        const float speed = std::min(std::max(length / 0.1f, 0.0f), GetWalkSpeed());
        m_speed = speed;
        if (length > 0.0f)
            m_vel = direction / length * speed;
    }
    PlayAnim("Walk", false);
    m_activityTimer.SetValue(m_activityTimer.GetMaximum());
}

void CHuman::ThreadedUpdate(int, int workerIndex)
{
    m_path.FindPushApart(workerIndex);
}

// --- the step ----------------------------------------------------------------------------------

void CHuman::Update(int dt)
{
    CEntity::Update(dt);
    if (GetIsDead())
        return;
    // A strike or a shot plays once; standing, the marine falls back to idle.
    if (!m_path.GetIsMoving() && m_animation.IsFinished())
        PlayAnim("Idle", true);

    m_weaponRing.SetPrimaryRadius(m_weapon->GetRange());

    const float poison = std::min(1.0f, std::max(0.0f, GetDamageTallyFraction()));
    const float wound = 0.1f + 0.9f * (1.0f - GetHPFraction());
    SetBaseThreat(160.0f + 10.0f * (1.0f - poison) * wound + MarineClassOf(m_weaponType).threatBonus);

    m_vel = vect2f();

    m_weapon->UpdateCooldown(m_inspiration.Update(dt));
    m_meleeWeapon->UpdateCooldown(dt);

    m_slow.UpdateSlow(dt);
    m_reactions.CountDownHits(dt);
    m_launcher.UpdateCooldown(dt);
    m_proximityNotifier.Update(dt);
    m_reactions.CountDownDetected(dt);
    m_activityTimer.Add(-dt);
    m_combatTimer.Add(-dt);
    if (m_combatTimer.IsZero())
    {
        SetArmed(true);
        // At rest a marine sheds a point of a tally that has caught up
        // with its hit points each step, so it is not held for ever at a
        // poisoning that counts as fatal.
        if (GetIsDamageTallyAtLeastHP())
            ReduceDamageTally(1);
    }
    if (m_spawnTimer.GetMaximum() > 0 && m_spawnTimer.Add(-dt))
        SetSpawnState(false, 0);
    if (GetIsPlayerControlled())
        m_idleNotice.Update(dt);
    if (m_godMode)
        m_hitPoints.Add(
            static_cast<int>(static_cast<float>(GetMaxHitPoints() - GetHitPoints()) / kGodModeRefillMs * dt));
    if (GetIsPlayerControlled() && MarineServices::IsUpgradeActive(m_world, MU_REGENERATION))
    {
        const IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
        CHumanForces* forces = MarineServices::HumanForcesOf(m_world);
        // The heal is shared out over the squad list; an empty list (a
        // marine outside it, a squad not set up yet) has nothing to share.
        const int entries = forces ? forces->GetSquadSize() : 0;
        if (entries > 0 && !(effects && effects->HasStaticSparks(this)))
            Damage(-150 * dt / entries, DT_HEAL, 0, vect2f());
    }

    if (m_weaponType == WT_OFFICER && m_inspiration.GetIsBoostRunningOut())
        m_inspiration.Inspire(m_weapon->GetRange(), false);

    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const EHandle<>& target)
                                   {
                                       CEntity* entity = target.GetPtr();
                                       return !entity || entity->GetIsDead() || !entity->GetNotable();
                                   }),
                    m_targets.end());

    if (m_degeneration)
    {
        // Wasting away counts as a fight's wound while it fights, as a
        // drain while it stands.
        const int type =
            (m_state != MS_IDLE || m_focusTarget != 0) ? kDegenerationFightType : kDegenerationRestType;
        Damage(static_cast<int>(dt * (GetMaxHitPoints() / kDegenerationPeriodMs) / kDegenerationDivisor),
               type, 0, vect2f());
    }

    // The cloak follows the wasting: what the step did so far saw the
    // marine as the step before left it.
    m_cloak.Update(dt, m_slow.GetIsRevealed());
    m_slow.UpdateReveal(dt);

    if (m_focusTarget != 0)
    {
        CEntity* focus = GetEntityByHandleKey(m_focusTarget);
        if (!focus || focus->GetIsDead() ||
            (m_state != MS_ACTIVATE &&
             (!focus->GetNotable() || focus->GetIsFriendlyWith(this) || focus->GetIsInvisible())))
            m_focusTarget = 0;
    }

    if (m_state == MS_IDLE)
        m_huntDelay.Add(-dt);
    else
        m_huntDelay.SetValue(m_huntDelay.GetMaximum());

    switch (m_state)
    {
    case MS_MOVE:
        m_launcher.AutoMiniGrenade();
        OpportunityStrike(dt);
        if (!FollowPath(dt))
            SetState(MS_IDLE);
        break;
    case MS_ASSAULT:
        OpportunityStrike(dt);
        if (!AssaultStep(dt))
            SetState(MS_IDLE);
        break;
    case MS_IDLE:
        if (ProcessCommandQueue())
            return;
        StandAndFight(dt);
        break;
    case MS_FOCUS_ATTACK:
        FocusAttackStep(dt);
        break;
    case MS_GRENADE:
        GrenadeStep(dt);
        break;
    case MS_REST:
        if (m_activityTimer.IsZero() && GetHPFraction() >= 1.0f)
            SetState(MS_IDLE);
        break;
    case MS_ACTIVATE:
        ActivateStep(dt);
        break;
    case MS_PROTECT:
        ProtectStep(dt);
        break;
    default:
        SetState(MS_IDLE);
        break;
    }

    m_speed *= 0.9f;
    if (m_vel.LengthSq() == 0.0f)
        m_vel = vect2f(std::cos(m_angle * PI / 180.0f), std::sin(m_angle * PI / 180.0f)) * m_speed;
    m_vel = m_vel + m_path.GetSeparation();

    if (m_focusTarget != m_lastFocusTarget)
    {
        m_lastFocusTarget = m_focusTarget;
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        if (target && !target->GetIsFriendlyWith(this))
            m_world->PostNotification(NT_ENTITY_AGGRO, GetId(), &target->GetPos(), "");
    }

    m_path.CountDownBlocker(dt);
}

void RegisterMarineClass(CEntityFactory& factory)
{
    factory.Register("CHuman",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CHuman(spawn.world, spawn.position); });
}
