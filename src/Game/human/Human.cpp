#include "human/Human.h"

#include "audio/AudioEngine.h"
#include "effects/CaptureWave.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/AmmoBelt.h"
#include "human/AmmoPool.h"
#include "human/BaseWeapon.h"
#include "human/HumanForces.h"
#include "human/InspirationFX.h"
#include "human/SuperInspirationFX.h"
#include "human/MarineWeapons.h"
#include "human/WeaponMelee.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "render/LightMap.h"
#include "render/ShaderManager.h"
#include "world/Activatable.h"
#include "world/CommandType.h"
#include "world/EffectSpawner.h"
#include "world/EntityConstants.h"
#include "world/EntityFactory.h"
#include "world/EntityRings.h"
#include "world/EntityWorld.h"
#include "world/MarineUpgradeId.h"
#include "world/MarineUpgradeManager.h"
#include "world/MutationManager.h"
#include "world/PointerTypes.h"
#include "world/RangeRing.h"
#include "world/RoleQueries.h"
#include "world/SpatialGrid.h"
#include "world/StatManager.h"
#include "world/TargetFilter.h"
#include "world/WeaponType.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tinyxml.h>

namespace
{
constexpr float kLauncherRange = 30.5f;
// How far from its medic the medic's heal bot looks for patients.
constexpr float kMedicHealBotRange = 40.0f;
constexpr int kIdleNoticeMs = 60000;
constexpr int kIdleNoticeKind = 4;
constexpr float kPathClearance = 4.0f;
// A marine walking for this long within this reach of one spot is stuck.
constexpr float kStuckReach = 0.5f;
constexpr int kStuckReplanMs = 1000;
constexpr float kAggroRange = 100.0f;
constexpr int kInspirationDecayFactor = 3;
constexpr int kAnnouncedInspirationMs = 6000;
constexpr float kPi = 3.14159265f;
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
// Wasting away in a fight is a wound that lands at once; at rest it fills
// the poison pool, which drains over the poison period.
constexpr int kDegenerationFightType = DT_STASIS;
constexpr int kDegenerationRestType = DT_POISON;
// A hero is this many times as tough in every respect.
constexpr int kHeroFactor = 4;
// An infested marine's damage limiter rate: half of these.
constexpr float kInfestedMinigunLimiter = 50000.0f;
constexpr float kInfestedLimiter = 40000.0f;
// The marine works on what it activates once it faces it this closely.
constexpr float kActivationFacingDegrees = 45.0f;
// A guard strays at most this far beyond its post, and never less than the
// minimum from what it guards.
constexpr float kProtectLeashSlack = 5.0f;
constexpr float kProtectMinLeash = 15.0f;
// Marines with expensive guns are sent to work less readily: each build
// point the class costs counts as this many units of path.
constexpr float kPathCostPerBuildPoint = 3.0f;
// A saboteur's cloak costs one ammunition point at this period; the first
// one falls due sooner.
constexpr int kCloakDrainPeriodMs = 35000;
constexpr int kCloakDrainFirstMs = 3000;
constexpr int kDetectedTextMs = 5000;
constexpr int kDetectedTextKind = 8;
// A hit that fills the poison pool shows as a grey puff, at half speed.
constexpr float kPoisonPuffTimeGrading = 0.5f;
constexpr int kPoisonPuffLayer = 15;
// An infested marine glows from within.
constexpr float kInfestedLightRadius = 15.0f;
// Stays on a player's marine before the blocker is forgotten again.
constexpr int kBlockerMemoryMs = 500;
// Marines on each other are pushed apart at six times the overlap, plus a
// tenth so that two that merely touch still part.
constexpr float kPushStrength = 6.0f;
constexpr float kPushSlack = 0.1f;
// A strike at the end of a knife swing holds the gun back this long.
constexpr int kStrikeGunDelayMs = 300;
// A hunting marine looks this far for prey.
constexpr float kHuntSearchRange = 80.0f;
constexpr float kHuntExtraSearch = 15.0f;
// Units per second of a marine slowed as far as it goes.
constexpr float kSlowestWalk = 2.4f;
// An assault fights targets whose threat is below this from 0.9 of its
// range.
constexpr float kWeakThreat = 65.0f;
constexpr float kWeakThreatReach = 0.9f;
// An attack order plans its path again when the target has moved this far
// from the path's goal.
constexpr float kRetargetPathSlack = 4.0f;
// An announced inspiration lights the inspirer's own effect this long.
constexpr int kInspirationFlareMs = 450;
// The rings of an announced inspiration: an inner one that stops short,
// then one out to the edge of the inspired ground.
constexpr int kInspireInnerWaveMs = 800;
constexpr float kInspireInnerWaveScale = 0.7f;
constexpr int kInspireOuterWaveMs = 1300;

struct ClassData
{
    const char* prefix;
    const char* className;
    const char* icon;
    float walkSpeed;
    float threatBonus;
    float extraSearch;
    float closeLimit; // 0: none
    int resistDivisor;
    float mass;
    float limiterRate;
    int poisonPeriod;
    int searchPeriod;
    // Which kill statistics this class's kills count towards.
    int killCategory;
};

const ClassData& ClassOf(int weaponType)
{
    static const ClassData kClasses[] = {
        {"", "INVALID", "", 8.0f, 0.0f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Rifle", "RIFLE", "WeaponRifle", 8.0f, 0.0f, 3.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Fusion", "SHOTGUN", "WeaponFusion", 8.0f, 0.4f, 4.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_FUSION},
        {"Sniper", "SNIPER", "WeaponSniper", 8.0f, 0.5f, 10.0f, 25.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_SNIPER},
        {"Flame", "FLAME", "WeaponFlame", 12.5f, 1.0f, 1.0f, 8.0f, 3, 6.0f, 40000.0f, 27000, 100, KC_FLAMER},
        {"Saboteur", "SCOUT", "WeaponSpy", 15.0f, 0.5f, 10.0f, 10.0f, 1, 6.0f, 40000.0f, 6750, 500,
         KC_DEFAULT},
        {"Medic", "MEDIC", "WeaponTech", 8.0f, 0.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500, KC_DEFAULT},
        {"Minigun", "MINIGUN", "WeaponMinigun", 6.0f, 0.4f, 6.0f, 0.0f, 1, 12.0f, 75000.0f, 27000, 500,
         KC_MINIGUN},
        {"Officer", "OFFICER", "WeaponTech", 8.0f, 1.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500,
         KC_DEFAULT},
    };
    if (weaponType < WT_AUTORIFLE || weaponType > WT_OFFICER)
        return kClasses[0];
    return kClasses[weaponType];
}

bool IsUpgradeActive(IEntityWorld* world, int upgrade)
{
    const IMarineUpgradeManager* upgrades = world->GetServices().Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

CHumanForces* HumanForcesOf(IEntityWorld* world)
{
    return dynamic_cast<CHumanForces*>(world->GetServices().Find<IHumanForces>());
}

bool IsMutationActive(IEntityWorld* world, int mutation)
{
    const IMutationManager* mutations = world->GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(mutation);
}

// The look of a marine that is no longer the player's plain soldier: a
// flat bright tint. Without a shader (a headless world) the tint stays.
void SetMarkedLook(CEntity& marine, const char* colourName)
{
    marine.SetColour(CColourManager::GetInstance().GetColour(colourName));
    if (CShaderProgram* program = CShaderManager::GetInstance().GetProgram("MonoBright"))
        marine.SetShaderProgram(program);
}

bool IsLiveEntity(const EHandle<>& handle)
{
    const CEntity* entity = handle.GetPtr();
    return entity && !entity->GetIsDead();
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
    m_angle = static_cast<float>(CRandomGenerator::GetInstance().GetRangeInt(0, 360));
    m_radius = kRadius;
    m_pos = pos;
    m_destination = pos;
    m_waypoint = pos;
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
    return ClassOf(weaponType).className;
}

const char* CHuman::GetWeaponIconName(int weaponType)
{
    return ClassOf(weaponType).icon;
}

const char* CHuman::GetAnimPrefix(int weaponType)
{
    return ClassOf(weaponType).prefix;
}

void CHuman::SetWeaponType(int weaponType)
{
    m_weaponType = weaponType;
    const int keptCooldown = m_weapon ? m_weapon->GetCooldown() : 0;
    m_weapon = CreateMarineWeapon(static_cast<WeaponType>(weaponType), this);
    m_weapon->SetAngle(m_angle);
    m_weapon->AddCooldown(keptCooldown);

    const ClassData& data = ClassOf(weaponType);
    // An infested marine's kills and death count with the clones whatever
    // gun it carries.
    SetKillCategory(GetIsInfested() ? KC_CLONE : data.killCategory);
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
            if (CHumanForces* forces = HumanForcesOf(m_world))
                if (CEntity* bot = forces->CreateHealBot(this, kMedicHealBotRange))
                    m_world->AddEntity(bot, true);
    }
    SetIsInvisible(weaponType == WT_SABOTEUR && !GetIsInfested());
    if (weaponType == WT_SABOTEUR)
        m_cloakDrainTimer = CClampedCounter(kCloakDrainPeriodMs, kCloakDrainFirstMs);
    else
        m_cloakDrainTimer = CClampedCounter(0, 0);
    m_inspired = 0;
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

void CHuman::RestartIdleNotice()
{
    m_idleNotice.Reset();
}

void CHuman::AddSuperInspiration(int ms)
{
    AddInspiration(ms);
}

bool CHuman::GetCanRecycleWeapon() const
{
    if (!GetIsPlayerControlled())
        return false;
    if (m_crateWeapon)
        return true;
    const CHumanForces* forces = HumanForcesOf(m_world);
    return forces && forces->GetWeaponBPCost(m_weaponType) > 0 && IsUpgradeActive(m_world, MU_RECYCLE);
}

void CHuman::RecycleWeapon()
{
    if (!GetCanRecycleWeapon())
        return;
    RestartIdleNotice();
    CHumanForces* forces = HumanForcesOf(m_world);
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
        forces->ChangeBuildPoints(forces->GetWeaponBPCost(m_weaponType) -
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

void CHuman::OnDetected(CEntity*)
{
    if (!GetIsInvisible() || !m_detectedTimer.IsZero())
        return;
    m_world->AddFloatingText(m_pos, "DETECTED", kDetectedTextKind);
    m_detectedTimer.SetValue(kDetectedTextMs);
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
    if (type == NT_ALIEN_HIVE_KILLED && !GetIsDead())
        Inspire(m_weapon->GetRange(), true);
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
    m_destination = m_pos;
    m_waypoint = m_pos;
}

// --- ICommandable ---------------------------------------------------------------------------

void CHuman::GetCommandTypes(std::set<int>& types) const
{
    types.insert(CT_ATTACK);
    types.insert(CT_MOVE);
    types.insert(CT_ATTACKMOVE);
    types.insert(CT_STOP);
    types.insert(CT_ACTIVATE);
    if (GetCanRecycleWeapon())
        types.insert(CT_RECYCLE);
    if (IsUpgradeActive(m_world, MU_GRENADES))
        types.insert(CT_GRENADE);
}

void CHuman::IssueCommand(int type, const vect2f& position, const std::vector<EHandle<>>& targets, bool queue)
{
    RestartIdleNotice();
    if (queue)
    {
        m_commandQueue.push_back({type, position, targets});
        return;
    }
    m_commandQueue.clear();
    ExecuteCommand(type, position, targets);
}

void CHuman::OnSelected()
{
    RestartIdleNotice();
    CAudioEngine::GetInstance().PlaySoundEventAt("MarineSelected", m_pos);
}

float CHuman::GetPathDistance(const vect2f& point) const
{
    CPath path = m_world->GetVectorMap().FindPath(m_pos, point);
    if (path.IsEmpty())
        return std::numeric_limits<float>::infinity();
    const CHumanForces* forces = HumanForcesOf(m_world);
    const int cost = forces ? forces->GetWeaponBPCost(m_weaponType) : 0;
    return path.GetLength() + kPathCostPerBuildPoint * static_cast<float>(cost);
}

void CHuman::ExecuteCommand(int type, const vect2f& position, const std::vector<EHandle<>>& targets)
{
    CEntity* target = targets.empty() ? nullptr : targets.front().GetPtr();
    if ((type == CT_ATTACK || type == CT_ACTIVATE) && !target)
        return;
    const char* sound = nullptr;
    switch (type)
    {
    case CT_MOVE:
        if (target)
            MoveToEntity(target);
        else
            MoveTo(position);
        sound = "MarineCommandMove";
        break;
    case CT_ATTACK:
        CommandFocusAttack(target, position);
        sound = "MarineCommandAttack";
        break;
    case CT_ATTACKMOVE:
        CommandAssaultTo(position);
        sound = "MarineCommandAssault";
        break;
    case CT_STOP:
        Stop();
        sound = "MarineCommandStop";
        break;
    case CT_REST:
        Rest();
        break;
    case CT_GRENADE:
        ThrowGrenade(targets, position);
        sound = "MarineCommandGrenade";
        break;
    case CT_RECYCLE:
        RecycleWeaponOrder();
        sound = "MarineCommandRecycle";
        break;
    case CT_ACTIVATE:
        CommandActivate(target, position);
        sound = "MarineCommandActivate";
        break;
    default:
        break;
    }
    // The player's marines acknowledge, infested ones snarl their own
    // version, and computer marines keep quiet.
    if (sound && GetIsInfested())
        CAudioEngine::GetInstance().PlaySoundEventAt(std::string("Infested") + sound, m_pos);
    else if (sound && GetIsPlayerControlled())
        CAudioEngine::GetInstance().PlaySoundEventAt(sound, m_pos);
}

void CHuman::MoveTo(const vect2f& point)
{
    RestartIdleNotice();
    PlanPath(point);
    m_destination = point;
    SetState(MS_MOVE);
}

void CHuman::MoveToEntity(CEntity* entity)
{
    vect2f away = m_pos - entity->GetPos();
    const float length = away.Length();
    away = length > 0.0f ? away / length : vect2f(1.0f, 0.0f);
    MoveTo(entity->GetPos() + away * (entity->GetRadius() + m_radius));
}

void CHuman::CommandFocusAttack(CEntity* entity, const vect2f& point)
{
    RestartIdleNotice();
    PlanPath(point);
    m_destination = point;
    SetState(MS_FOCUS_ATTACK);
    m_focusTarget = entity->GetHandleKey();
}

void CHuman::CommandActivate(CEntity* entity, const vect2f& point)
{
    IActivatable* activatable = entity ? entity->GetActivatable() : nullptr;
    if (!activatable || !activatable->GetIsActivationAvailable(this))
        return;
    if (m_state == MS_ACTIVATE && m_focusTarget == entity->GetHandleKey())
        return;
    // Refused (a blueprint the player cannot pay for): the marine keeps its
    // present order.
    if (!activatable->Activate())
        return;
    RestartIdleNotice();
    PlanPath(point);
    m_destination = point;
    SetState(MS_ACTIVATE);
    m_focusTarget = entity->GetHandleKey();
}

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
        RestartIdleNotice();
        PlayAnim("Idle", false);
        return;
    }
    OpportunityStrike(dt);
    if (!FollowPath(dt))
        SetState(MS_IDLE);
}

void CHuman::CommandProtect(CEntity* entity, const vect2f& offset)
{
    if (!entity)
        return;
    RestartIdleNotice();
    SetState(MS_PROTECT);
    m_protected = EHandle<>(entity);
    m_protectOffset = offset;
}

void CHuman::ProtectStep(int dt)
{
    CEntity* guarded = m_protected.GetPtr();
    if (!guarded || guarded->GetIsDead())
    {
        SetState(MS_IDLE);
        return;
    }
    const float leash = std::max(m_protectOffset.Length() + kProtectLeashSlack, kProtectMinLeash);
    const float distance = (guarded->GetPos() - m_pos).Length();
    if (m_moving)
    {
        FollowPath(dt);
        return;
    }
    CEntity* focus = GetFocusTarget();
    if ((distance > leash && !focus) || distance > 2.0f * leash)
    {
        m_focusTarget = 0;
        vect2f post = m_protectOffset;
        post.Rotate(guarded->GetAngle() * kPi / 180.0f);
        post = guarded->GetPos() + post;
        CVectorMap& map = m_world->GetVectorMap();
        vect2f hit;
        if (map.Raycast(guarded->GetPos(), post, hit))
            post = hit;
        vect2f spot;
        if (map.FindOpenSpotNear(post, 2.0f * m_radius, leash, spot))
            PlanPath(spot);
        return;
    }
    if (focus)
    {
        if (m_world->GetVectorMap().RaycastNoHitPoint(m_pos, focus->GetPos()))
            m_focusTarget = 0;
        else if ((focus->GetPos() - m_pos).Length() <= m_weapon->GetRange())
            FireAt(focus, dt);
        else
            WalkInDirection(focus->GetPos() - m_pos, dt);
        return;
    }
    PlayAnim("Idle", false);
    StandAndFight(dt);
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
    // A saboteur's cloak is the player's trick, not the aliens'.
    SetIsInvisible(false);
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

void CHuman::CommandAssaultTo(const vect2f& pos)
{
    RestartIdleNotice();
    MoveTo(pos);
    StartAssault();
}

void CHuman::AssaultAlongPath(const CPath& path)
{
    RestartIdleNotice();
    SetPath(path);
    m_destination = path.IsEmpty() ? m_pos : path.m_points.front();
    SetState(MS_MOVE);
    StartAssault();
}

void CHuman::StartAssault()
{
    RestartIdleNotice();
    if (m_moving && !m_path.empty())
        SetState(MS_ASSAULT);
}

void CHuman::ThrowGrenade(const std::vector<EHandle<>>& targets, const vect2f& point)
{
    RestartIdleNotice();
    PlanPath(point);
    m_destination = point;
    SetState(MS_GRENADE);
    m_targets.clear();
    for (const EHandle<>& target : targets)
        if (target.GetPtr())
            m_targets.push_back(target);
    const vect2f at = m_pos;
    std::stable_sort(
        m_targets.begin(), m_targets.end(),
        [&at](const EHandle<>& a, const EHandle<>& b)
        { return (a.GetPtr()->GetPos() - at).LengthSq() > (b.GetPtr()->GetPos() - at).LengthSq(); });
    m_focusTarget = 0;
}

void CHuman::GetGrenadeTargets(std::vector<int>& keys) const
{
    if (m_state != MS_GRENADE)
        return;
    for (const EHandle<>& target : m_targets)
        if (target.GetId() != 0)
            keys.push_back(target.GetId());
}

void CHuman::Stop()
{
    RestartIdleNotice();
    SetState(MS_IDLE);
}

void CHuman::Rest()
{
    RestartIdleNotice();
    SetState(MS_REST);
}

void CHuman::SetState(MarineState state)
{
    if (m_state == MS_ACTIVATE)
    {
        // Whatever the marine worked on learns that its worker left.
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        if (IActivatable* activatable = target ? target->GetActivatable() : nullptr)
            activatable->OnActivatorGone();
    }
    if (state == MS_IDLE)
    {
        if (m_world)
            m_world->PostNotification(NT_RADIAL_MOVE_FINISHED, GetId(), &m_pos, GetClassName(m_weaponType));
        m_targets.clear();
        m_focusTarget = 0;
        m_moving = false;
        m_waypoint = m_pos;
        m_path.clear();
        m_pathLength = 0.0f;
        m_destination = m_pos;
    }
    m_noTargetFound = false;
    if (state == MS_IDLE)
        PlayAnim("Idle", false);
    m_state = state;
    if (state == MS_IDLE)
        ProcessCommandQueue();
}

bool CHuman::ProcessCommandQueue()
{
    if (m_commandQueue.empty())
        return false;
    CommandRecord record = m_commandQueue.front();
    m_commandQueue.pop_front();
    ExecuteCommand(record.type, record.position, record.targets);
    return true;
}

// --- paths and walking ------------------------------------------------------------------------

void CHuman::PlanPath(const vect2f& point)
{
    SetPath(m_world->GetVectorMap().FindPathWithRadius(m_pos, point, kPathClearance));
}

bool CHuman::KeepsWalkingInPlace(int dt)
{
    // The shortcut test lets a corridor narrower than the marine pass, so a
    // skipped waypoint can lie past a wall corner he then walks into for
    // ever. A second of walking that got him nowhere asks the map again
    // from where he stands; an ordinary walk never sees this.
    if ((m_pos - m_stuckFrom).LengthSq() > kStuckReach * kStuckReach)
    {
        m_stuckFrom = m_pos;
        m_stuckMs = 0;
        return false;
    }
    m_stuckMs += dt;
    if (m_stuckMs < kStuckReplanMs || m_path.empty())
        return false;
    m_stuckMs = 0;
    PlanPath(m_path.front());
    return true;
}

void CHuman::SetPath(const CPath& path)
{
    m_path = path.m_points;
    m_pathLength = path.GetLength();
    m_waypointIndex = 1;
    m_stuckFrom = m_pos;
    m_stuckMs = 0;
    m_avoidSide = 2;
    m_blocker = 0;
    m_blockerTimer.SetValue(0);
    if (m_path.empty())
    {
        // An unreachable point (inside a wall, off the map): the marine stays
        // put instead of asking for the same path every step.
        m_moving = false;
        m_waypoint = m_pos;
        return;
    }
    m_moving = true;
    m_waypoint = path.GetPoint(1);
}

bool CHuman::FollowPath(int dt)
{
    if (!m_moving)
        return false;
    bool skip = false;
    const int count = static_cast<int>(m_path.size());
    m_pathCheckTimer.Add(-dt);
    if (m_pathCheckTimer.IsZero() && m_waypointIndex + 1 < count)
    {
        const vect2f next = m_path[count - 1 - (m_waypointIndex + 1)];
        if (!m_world->GetVectorMap().ThickRaycast(m_pos, next, 0.75f * m_radius))
        {
            skip = true;
            m_pathCheckTimer.SetValue(m_pathCheckTimer.GetMaximum());
        }
    }
    const vect2f toWaypoint = m_waypoint - m_pos;
    if (!skip && toWaypoint.Length() >= 0.25f * m_radius)
    {
        if (KeepsWalkingInPlace(dt))
            return true;
        WalkInDirection(toWaypoint, dt);
        return true;
    }
    ++m_waypointIndex;
    if (m_waypointIndex < count)
        m_waypoint = m_path[count - 1 - m_waypointIndex];
    else
    {
        m_moving = false;
        m_vel = vect2f();
    }
    return true;
}

void CHuman::ApplyTowSlow(float fraction)
{
    if (fraction > GetSlowFraction())
        m_slow.SetValue(static_cast<int>(fraction * static_cast<float>(m_slow.GetMaximum())));
}

void CHuman::RevealFor(int ms)
{
    if (ms > m_revealTimer.GetValue())
        m_revealTimer.Reset(ms);
}

float CHuman::GetSlowFraction() const
{
    return static_cast<float>(m_slow.GetValue()) / static_cast<float>(m_slow.GetMaximum());
}

float CHuman::GetWalkSpeed() const
{
    const float base = GetIsInfested() ? 6.0f : ClassOf(m_weaponType).walkSpeed;
    const float boost = m_speedBoost.IsZero() ? 0.0f : std::max(0.0f, 14.0f - base);
    float poison = 1.0f;
    if (!GetIsInfested() && IsMutationActive(m_world, ZU_SLOWING_POISON))
        poison = 1.0f - 0.9f * std::min(1.0f, std::max(0.0f, GetDamageTallyFraction()));
    // Hits and towing slow a marine down to a crawl; it recovers quickly at
    // first and then ever more slowly.
    const float eased = 1.0f - GetSlowFraction();
    const float g = eased * eased;
    return ((1.0f - g) * kSlowestWalk + g * base) * m_speedMultiple * poison + boost;
}

float CHuman::TurnTowards(const vect2f& direction, int dt)
{
    float target = std::atan2(direction.y, direction.x) * 180.0f / kPi;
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
    CEntity* blocker = m_blocker ? GetEntityByHandleKey(m_blocker) : nullptr;
    if (blocker && !blocker->GetIsDead())
    {
        const vect2f toBlocker = blocker->GetPos() - m_pos;
        const float reach = m_radius + blocker->GetRadius() + 2.0f;
        if (toBlocker.LengthSq() < reach * reach)
        {
            const vect2f goal = m_pos + direction;
            const float both = m_radius + blocker->GetRadius();
            const bool onGoal = (blocker->GetPos() - goal).LengthSq() < both * both;
            const bool lastLeg = m_waypointIndex + 1 >= static_cast<int>(m_path.size());
            if (onGoal && (blocker->GetBuilding() || !GetIsPlayerControlled()) && lastLeg)
            {
                // Something stands on the spot: this is as close as it gets.
                m_moving = false;
                m_waypoint = m_pos;
                m_path.clear();
                return;
            }
            if (direction.x * toBlocker.x + direction.y * toBlocker.y > 0.0f)
            {
                if (m_avoidSide == 2)
                {
                    const float cross = direction.x * toBlocker.y - direction.y * toBlocker.x;
                    m_avoidSide = (!blocker->GetBuilding() || cross < 0.0f) ? 1 : 0;
                }
                vect2f around = toBlocker;
                around.Normalize();
                // Clockwise for side 1, counter-clockwise for side 0.
                direction = m_avoidSide == 1 ? vect2f(around.y, -around.x) : vect2f(-around.y, around.x);
                m_blockerTimer.SetValue(kBlockerMemoryMs);
            }
        }
    }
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
    // Marines that stand on each other drift apart; the sum is written only
    // into this marine, so the workers never share a write.
    vect2f push;
    CEntity* last = nullptr;
    const vect2f centre = m_pos;
    CHuman* self = this;
    m_world->GetSpatialGrid().VisitCircle(centre, m_radius, workerIndex,
                                          [&](CEntity* other)
                                          {
                                              if (other == self || !self->GetCollidesWith(other))
                                                  return true;
                                              const vect2f away = centre - other->GetPos();
                                              const float distanceSq = away.LengthSq();
                                              const float reach = m_radius + other->GetRadius();
                                              // Two on one spot have no way apart to push along.
                                              if (distanceSq <= std::numeric_limits<float>::epsilon() ||
                                                  distanceSq > reach * reach)
                                                  return true;
                                              const float distance = std::sqrt(distanceSq);
                                              // The extra tenth parts marines that merely touch.
                                              push = push + away / distance * (reach - distance + kPushSlack);
                                              last = other;
                                              return true;
                                          });
    m_separation = push * kPushStrength;
    if (!last)
        return;
    // What stands in the way: a still obstacle that is not a marine, or, for
    // a computer's marine, someone walking into it. Only this marine's own
    // members are written.
    const vect2f otherVel = last->GetVel();
    const bool headOn = !GetIsPlayerControlled() && otherVel.x * m_vel.x + otherVel.y * m_vel.y < 0.0f;
    const bool still = otherVel.LengthSq() == 0.0f && !dynamic_cast<CHuman*>(last);
    if (headOn || still)
    {
        m_blocker = last->GetHandleKey();
        m_blockerTimer.SetValue(kBlockerMemoryMs);
    }
}

// --- the step ----------------------------------------------------------------------------------

void CHuman::Update(int dt)
{
    CEntity::Update(dt);
    if (GetIsDead())
        return;

    m_weaponRing.SetPrimaryRadius(m_weapon->GetRange());

    const float poison = std::min(1.0f, std::max(0.0f, GetDamageTallyFraction()));
    const float wound = 0.1f + 0.9f * (1.0f - GetHPFraction());
    SetBaseThreat(160.0f + 10.0f * (1.0f - poison) * wound + ClassOf(m_weaponType).threatBonus);

    m_vel = vect2f();

    if (m_inspired > 0)
    {
        m_inspiredTime += dt;
        m_weapon->UpdateCooldown(3 * dt);
    }
    else
    {
        m_inspiredTime = std::max(0, m_inspiredTime - kInspirationDecayFactor * dt);
        m_weapon->UpdateCooldown(dt);
    }
    m_meleeWeapon->UpdateCooldown(dt);

    m_slow.Add(-dt);
    m_puffTimer.Add(-dt);
    m_hurtSoundTimer.Add(-dt);
    // A saboteur hides unless something it tows gives it away.
    SetIsInvisible(m_weaponType == WT_SABOTEUR && m_revealTimer.IsZero() && !GetIsInfested());
    m_revealTimer.Add(-dt);
    ChargeCloak(dt);
    m_speedBoost.Add(-dt);
    m_inspired = std::max(0, m_inspired - dt);
    m_launcher.UpdateCooldown(dt);
    m_proximityNotifier.Update(dt);
    m_detectedTimer.Add(-dt);
    m_activityTimer.Add(-dt);
    m_combatTimer.Add(-dt);
    if (m_combatTimer.IsZero())
        SetArmed(true);
    if (m_spawnTimer.GetMaximum() > 0 && m_spawnTimer.Add(-dt))
        SetSpawnState(false, 0);
    if (GetIsPlayerControlled())
        m_idleNotice.Update(dt);
    if (GetIsPlayerControlled() && IsUpgradeActive(m_world, MU_REGENERATION))
    {
        const IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
        CHumanForces* forces = HumanForcesOf(m_world);
        // The heal is shared out over the squad list; an empty list (a
        // marine outside it, a squad not set up yet) has nothing to share.
        const int entries = forces ? forces->GetSquadSize() : 0;
        if (entries > 0 && !(effects && effects->HasStaticSparks(this)))
            Damage(-150 * dt / entries, DT_HEAL, 0, vect2f());
    }

    if (m_weaponType == WT_OFFICER && m_speedBoost.GetValue() < m_speedBoost.GetMaximum() / 10)
        Inspire(m_weapon->GetRange(), false);

    if (m_degeneration)
    {
        // Wasting away counts as a fight's wound while it fights, as a
        // drain while it stands.
        const int type =
            (m_state != MS_IDLE || m_focusTarget != 0) ? kDegenerationFightType : kDegenerationRestType;
        Damage(static_cast<int>(dt * (GetMaxHitPoints() / kDegenerationPeriodMs) / kDegenerationDivisor),
               type, 0, vect2f());
        if (GetIsDead())
            return;
    }

    if (m_godMode)
        SetHPFraction(std::min(1.0f, GetHPFraction() + (1.0f - GetHPFraction()) / 500.0f * dt));

    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const EHandle<>& target)
                                   {
                                       CEntity* entity = target.GetPtr();
                                       return !entity || entity->GetIsDead() || !entity->GetNotable();
                                   }),
                    m_targets.end());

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
        m_vel = vect2f(std::cos(m_angle * kPi / 180.0f), std::sin(m_angle * kPi / 180.0f)) * m_speed;
    m_vel = m_vel + m_separation;

    if (m_focusTarget != m_lastFocusTarget)
    {
        m_lastFocusTarget = m_focusTarget;
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        if (target && !target->GetIsFriendlyWith(this))
            m_world->PostNotification(NT_ENTITY_AGGRO, GetId(), &target->GetPos(), "");
    }

    if (m_blockerTimer.Add(-dt))
    {
        m_avoidSide = 2;
        m_blocker = 0;
    }
}

void CHuman::ChargeCloak(int dt)
{
    if (m_cloakDrainTimer.GetMaximum() <= 0 || !GetIsPlayerControlled() || !GetIsInvisible())
        return;
    m_cloakDrainTimer.Add(-dt);
    if (!m_cloakDrainTimer.IsZero() || dt <= 0)
        return;
    // With the pool empty the cloak stays on and the point falls due as
    // soon as there is one to take.
    CAmmoPool* pool = FindAmmoPool(m_world);
    if (!pool || pool->GetResources() <= 0)
        return;
    pool->ShowAmountAt(m_pos, -1);
    pool->Change(-1);
    m_cloakDrainTimer.SetValue(m_cloakDrainTimer.GetMaximum());
}

// --- combat ----------------------------------------------------------------------------------------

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
    vect2f ahead = m_waypoint - m_pos;
    if (ahead.LengthSq() > 0.0f)
        ahead.Normalize();
    CEntity* target = FindBestTarget(m_meleeWeapon->GetRange() / 3.0f, filter, !IsUnresistableDamage(type),
                                     m_weaponType != WT_SNIPERRIFLE && m_weaponType != WT_SABOTEUR, ahead);
    if (!target || !FireAt(target, dt, true))
        return false;
    ApplyFullSlow();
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
        vect2f ahead = m_waypoint - m_pos;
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
        const float limit = ClassOf(m_weaponType).closeLimit;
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
    const float extra = ClassOf(m_weaponType).extraSearch;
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
    if (!m_path.empty() &&
        (m_path.front() - target->GetPos()).LengthSq() > kRetargetPathSlack * kRetargetPathSlack)
        PlanPath(target->GetPos());
    const bool wall = m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos());
    OpportunityStrike(dt);
    if (!m_weapon->GetIsInRange(target) || wall)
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
        PlanPath(target->GetPos());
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

// --- damage and death --------------------------------------------------------------------------------

bool CHuman::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    CEntity* attacker = attackerKey ? GetEntityByHandleKey(attackerKey) : nullptr;
    if (!GetIsInfested() && type == DT_HEAL && attacker && !attacker->GetBuilding() && amount < 0)
    {
        // The medic's work is counted as it lands: what the heal is worth to
        // this marine now.
        m_world->ChangeStat(ST_HEALED_MEDIC_MARINES, GetHealFactor() * static_cast<float>(-amount));
    }
    if (amount > 0)
    {
        if (GetIsInfested())
            amount = static_cast<int>(amount * 1.25f);
        if (type == DT_GRENADE)
            amount *= 7;
        else if (type == DT_EXPLOSIVE)
            amount = GetIsInfested() ? amount * 2 : amount / 2;
        else if (type == 128)
            amount *= 2;
        else if (type == DT_BURN && m_weaponType == WT_FLAMETHROWER)
            amount /= 8;

        const bool unresistable =
            (type & (DT_BURN | DT_GRENADE | DT_POISON_TICK | DT_SNIPER | DT_STASIS)) != 0;
        if (!unresistable)
            amount /= ClassOf(m_weaponType).resistDivisor;
        if (m_weaponType == WT_SABOTEUR && type != DT_POISON_TICK)
            amount *= 4;
        if (m_weaponType == WT_MINIGUN && !unresistable)
            ApplyInvulnerability(5000);

        // An infested marine losing a fight it picked turns on whoever hurts it.
        const bool enraged =
            GetIsInfested() && m_state == MS_FOCUS_ATTACK && GetHitPoints() < 0.7f * GetMaxHitPoints();
        if (attacker && attacker->GetNotable() && !attacker->GetIsFriendlyWith(this))
        {
            const bool free = m_focusTarget == 0;
            const bool turns = enraged || (m_state == MS_IDLE && m_autoHunt && free) ||
                               ((m_state == MS_ASSAULT || m_state == MS_PROTECT) && free);
            if (turns)
            {
                CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
                if (GetIsValidTarget(attacker, kAggroRange, filter, !GetIsInfested()))
                {
                    m_focusTarget = attacker->GetHandleKey();
                    m_huntDelay.SetValue(0);
                    if (m_state == MS_PROTECT)
                        AlertTeammates(attacker);
                }
            }
            m_launcher.TryMiniGrenade(attacker);
        }
        if (type != DT_POISON_TICK)
        {
            m_activityTimer.SetValue(m_activityTimer.GetMaximum());
            SetArmed(false);
            if (!GetIsInvulnerable())
            {
                if (type == DT_EXPLOSIVE)
                    m_slow.SetValue(m_slow.GetMaximum());
                else if (type != DT_STASIS && type != DT_SQUAD_SHARE)
                    m_slow.SetValue(
                        std::min(m_slow.GetMaximum(), m_slow.GetValue() + m_slow.GetMaximum() / 5));
            }
        }
        PlayHitPuff(amount, type, direction);
    }
    if (amount > 0 && GetIsPlayerControlled() && type != DT_POISON_TICK && type != DT_STASIS &&
        type != DT_SQUAD_SHARE && IsUpgradeActive(m_world, MU_REGENERATION))
    {
        // Regeneration spreads every hit over the living squad. Without a
        // living squad there is no one to share with, and the hit lands here.
        CHumanForces* forces = HumanForcesOf(m_world);
        const std::vector<CEntity*> squad = forces ? forces->GetLiveSquadMarines() : std::vector<CEntity*>();
        if (!squad.empty())
        {
            m_world->BroadcastDamage(this, amount, type, attackerKey);
            const int share = amount / static_cast<int>(squad.size());
            for (CEntity* member : squad)
                member->Damage(share, DT_SQUAD_SHARE, 0, vect2f());
            // The squad took the hit between them: no one cries out for it.
            return true;
        }
    }
    if (amount > 0)
        PlayHurtSound(type);
    if ((m_godMode || m_inspired > 0) && amount >= 0)
    {
        // God mode and inspiration keep the marine standing: no hit takes it
        // below the floor, and a marine already there takes nothing.
        if (GetHitPoints() - amount <= kInspirationFloor)
        {
            amount = GetHitPoints() - kInspirationFloor;
            if (amount <= 0)
                return false;
        }
    }
    return CEntity::Damage(amount, type, attackerKey, vect2f());
}

void CHuman::PlayHitPuff(int amount, int type, const vect2f& direction)
{
    IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
    const bool infested = GetIsInfested();
    if (m_puffTimer.IsZero() && type != DT_STASIS)
    {
        if (type == DT_POISON || type == DT_POISON_TICK)
        {
            if (!infested && effects)
            {
                AnimationEffectLook look;
                look.position = m_pos;
                look.angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
                look.animation = "BWPuff";
                look.colour = "PoisonPuffWeak";
                look.timeGrading = kPoisonPuffTimeGrading;
                look.drawLayer = kPoisonPuffLayer;
                effects->SpawnAnimationEffect(look);
            }
            if (!infested)
                m_puffTimer.SetValue(m_puffTimer.GetMaximum());
        }
        else
        {
            m_puffTimer.SetValue(m_puffTimer.GetMaximum());
            if (effects)
            {
                // Blood sprays on the side the hit came from, give or take
                // an eighth of a turn.
                vect2f offset = direction;
                if (offset.LengthSq() > 0.0f)
                    offset.Normalize();
                offset = offset * (m_radius * CRandomGenerator::GetInstance().GetRange(0.7f, 1.0f));
                offset.Rotate(CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f) * kPi / 4.0f);
                const float decal = amount > GetMaxHitPoints() / 100 ? 1.0f : 0.0f;
                effects->SpawnBloodPuff(m_pos + offset, 0.5f, decal, infested);
            }
        }
    }
}

void CHuman::PlayHurtSound(int type)
{
    const bool infested = GetIsInfested();
    CAudioEngine& audio = CAudioEngine::GetInstance();
    if (type == DT_POISON_TICK)
    {
        if (!infested)
            audio.PlaySoundEventAt("MarineDamageDrain", m_pos);
        return;
    }
    if (type == DT_STASIS || type == DT_SQUAD_SHARE || !m_hurtSoundTimer.IsZero() || GetIsInvulnerable())
        return;
    if (!infested)
        audio.PlaySoundEventAt("MarineDamageDirect", m_pos);
    else if (type != DT_POISON)
        audio.PlaySoundEventAt("InfestedMarineDamage", m_pos);
    m_hurtSoundTimer.SetValue(m_hurtSoundTimer.GetMaximum());
}

void CHuman::Kill()
{
    // A site loses its builder with the marine.
    if (m_state == MS_ACTIVATE && !GetIsDead())
    {
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        m_state = MS_IDLE;
        if (IActivatable* activation = target ? target->GetActivatable() : nullptr)
            activation->OnActivatorGone();
    }
    CEntity::Kill();
}

void CHuman::Die(int overkill)
{
    if (GetIsDead())
        return;
    IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
    if (effects)
        effects->SpawnBloodPuff(m_pos, 1.5f, 1.0f, GetIsInfested());
    if ((GetIsPlayerControlled() || GetIsInfested()) && IsUpgradeActive(m_world, MU_DEATHAMMO))
        m_world->AddEntity(new CAmmoBelt(m_world, m_pos), true);
    if (GetIsInfested())
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("InfestedMarineDeath", m_pos);
        if (effects)
            effects->SpawnAlienBloodSplash(m_pos, 0.8f);
    }
    else
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("MarineDeath", m_pos);
        if (effects)
            if (CEntity* marker = effects->CreateWarningMarker(m_pos, PNT_DEAD_SOLDIER))
                m_world->AddEntity(marker, true);
        if (GetIsPlayerControlled() && IsMutationActive(m_world, ZU_NECROPHAGE))
        {
            // The aliens feed on the fallen: an egg that hatches a copy.
            EntitySpawn spawn;
            spawn.world = m_world;
            spawn.position = m_pos;
            const CEntityFactory& factory = m_world->GetEntityFactory();
            if (CEntity* egg = factory.Create("CMimicEgg", spawn))
            {
                m_world->AddEntity(egg, true);
                factory.RunAfterAdd("CMimicEgg", egg);
            }
        }
        if (GetIsPlayerControlled())
        {
            // A maintainer reading a lost game's log sees where the squad bled.
            CLog::GetInstance().Printf("Marine lost at (%.1f, %.1f)", m_pos.x, m_pos.y);
            m_world->ChangeStat(ST_LOST_MARINES, 1.0f);
        }
    }
    CEntity::Die(overkill);
}

// --- inspiration -------------------------------------------------------------------------------------

void CHuman::AddInspiration(int ms)
{
    // Diminishing returns: past 15 s of inspiration held or spent, every
    // further 5 s halves what a new gain is worth, so inspiration cannot be
    // stacked for ever.
    const int held = std::max(m_inspired, m_inspiredTime);
    if (held > 15000)
        ms = static_cast<int>(ms * std::min(1.0, std::pow(0.5, (held - 15000) / 5000.0)));
    m_inspired += ms;
    if (!IsLiveEntity(m_superInspirationFx))
    {
        auto* fx = new CSuperInspirationFX(m_world, m_pos);
        fx->SetOwner(this);
        m_world->AddEntity(fx, false);
        m_superInspirationFx = EHandle<>(fx);
    }
}

void CHuman::Inspire(float range, bool announce)
{
    std::vector<CEntity*> near;
    m_world->GetSpatialGrid().QueryCircle(m_pos, range, near);
    const CVectorMap& map = m_world->GetVectorMap();
    for (CEntity* entity : near)
    {
        auto* marine = dynamic_cast<CHuman*>(entity);
        if (!marine || marine->GetIsDead() || !marine->GetNotable() || !marine->GetIsFriendlyWith(this))
            continue;
        if ((marine->GetPos() - m_pos).Length() > range + marine->GetRadius())
            continue;
        if (marine != this && map.RaycastNoHitPoint(m_pos, marine->GetPos()))
            continue;
        if (announce)
            marine->AddInspiration(kAnnouncedInspirationMs);
        if (marine->m_speedBoost.IsZero() && !IsLiveEntity(marine->m_inspirationFx))
        {
            auto* fx = new CInspirationFX(m_world, marine->GetPos());
            fx->SetOwner(marine);
            m_world->AddEntity(fx, false);
            marine->m_inspirationFx = EHandle<>(fx);
        }
        marine->m_speedBoost.SetValue(marine->m_speedBoost.GetMaximum());
    }
    if (!announce)
        return;
    // Two rings spread from the inspirer over the ground it inspired.
    const char* colour = GetIsInfested() ? "Inspiration_Alien" : "Inspiration";
    m_world->AddEntity(
        new CCaptureWave(m_world, m_pos, kInspireInnerWaveMs, kInspireInnerWaveScale * range, colour), false);
    m_world->AddEntity(new CCaptureWave(m_world, m_pos, kInspireOuterWaveMs, range, colour), false);
    if (auto* fx = dynamic_cast<CSuperInspirationFX*>(m_superInspirationFx.GetPtr()))
        if (!fx->GetIsDead())
            fx->Flare(kInspirationFlareMs, CColourManager::GetInstance().GetColour(colour));
}

// --- the route the world draws ----------------------------------------------------------------------

bool CHuman::GetOrderRoute(MarineRoute& route) const
{
    if (!m_moving && m_commandQueue.empty())
        return false;
    route.position = m_pos;
    route.assault = m_state == MS_ASSAULT;
    route.path.clear();
    const int count = static_cast<int>(m_path.size());
    if (m_moving)
        for (int i = 0; i < count - m_waypointIndex; ++i)
            route.path.push_back(m_path[i]);
    route.queued.clear();
    for (const CommandRecord& record : m_commandQueue)
        route.queued.push_back({record.type, record.position});
    return true;
}

void RegisterMarineClass(CEntityFactory& factory)
{
    factory.Register("CHuman",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CHuman(spawn.world, spawn.position); });
}
