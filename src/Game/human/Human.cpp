#include "human/Human.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/BaseWeapon.h"
#include "human/HumanForces.h"
#include "human/MarineWeapons.h"
#include "human/WeaponMelee.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "world/Activatable.h"
#include "world/CommandType.h"
#include "world/EffectSpawner.h"
#include "world/EntityConstants.h"
#include "world/EntityFactory.h"
#include "world/EntityWorld.h"
#include "world/MarineUpgradeId.h"
#include "world/MarineUpgradeManager.h"
#include "world/SpatialGrid.h"
#include "world/StatManager.h"
#include "world/TargetFilter.h"
#include "world/WeaponType.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kLauncherRange = 30.5f;
constexpr int kIdleNoticeMs = 60000;
constexpr int kIdleNoticeKind = 4;
constexpr float kPathClearance = 4.0f;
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
};

const ClassData& ClassOf(int weaponType)
{
    static const ClassData kClasses[] = {
        {"", "INVALID", "", 8.0f, 0.0f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500},
        {"Rifle", "RIFLE", "WeaponRifle", 8.0f, 0.0f, 3.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500},
        {"Fusion", "SHOTGUN", "WeaponFusion", 8.0f, 0.4f, 4.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500},
        {"Sniper", "SNIPER", "WeaponSniper", 8.0f, 0.5f, 10.0f, 25.0f, 1, 6.0f, 40000.0f, 27000, 500},
        {"Flame", "FLAME", "WeaponFlame", 12.5f, 1.0f, 1.0f, 8.0f, 3, 6.0f, 40000.0f, 27000, 100},
        {"Saboteur", "SCOUT", "WeaponSpy", 15.0f, 0.5f, 10.0f, 10.0f, 1, 6.0f, 40000.0f, 6750, 500},
        {"Medic", "MEDIC", "WeaponTech", 8.0f, 0.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500},
        {"Minigun", "MINIGUN", "WeaponMinigun", 6.0f, 0.4f, 6.0f, 0.0f, 1, 12.0f, 75000.0f, 27000, 500},
        {"Officer", "OFFICER", "WeaponTech", 8.0f, 1.9f, 0.0f, 0.0f, 1, 6.0f, 40000.0f, 27000, 500},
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
    : CEntity(world), m_launcher(this, kLauncherRange), m_idleNotice(this, kIdleNoticeMs, kIdleNoticeKind)
{
    m_retargetTimer.SetValue(CRandomGenerator::GetInstance().GetRangeInt(0, 500));
    SetCullRadius(60.0f);
    SetDrawLayer(16);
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
    SetDamageLimiterRate(data.limiterRate);
    m_mass = data.mass;
    SetPoisonPeriod(data.poisonPeriod);
    m_retargetTimer = CClampedCounter(data.searchPeriod, static_cast<int>(data.searchPeriod * Random01()));
    SetIsInvisible(weaponType == WT_SABOTEUR && !GetIsInfested());
    m_inspired = 0;

    const bool saboteur = weaponType == WT_SABOTEUR;
    m_launcher.SetEnabled(GetIsPlayerControlled());
    m_launcher.SetMiniEnabled(true);
    m_launcher.SetProtonMode(saboteur);
    if (saboteur)
        m_launcher.SetCooldownScales(0.2f, 2.0f);
    else
        m_launcher.SetCooldownScales(0.5f, 1.3f);
    m_launcher.SetRange(saboteur ? m_weapon->GetRange() : kLauncherRange);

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
    m_launcher.SetEnabled(false);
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
        forces->ChangeBuildPoints(forces->GetWeaponBPCost(m_weaponType) - forces->GetWeaponBPCost(WT_AUTORIFLE));
    }
    m_crateWeapon = false;
    SetWeaponType(WT_AUTORIFLE);
}

void CHuman::AddAmmoFraction()
{
    // The marine's guns draw on the level's shared ammunition pool; there is
    // no per-marine magazine to fill.
}

void CHuman::LoadFromXML(const TiXmlElement* element)
{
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
    return path.GetLength();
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
        if (TurnTowards(toTarget, dt) < kActivationFacingDegrees && !activatable->CanActivate(this))
        {
            SetState(MS_IDLE);
            return;
        }
        RestartIdleNotice();
        PlayAnim("Idle", false);
        return;
    }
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
}

void CHuman::Infest()
{
    if (GetIsInfested())
        return;
    SetTeam(TEAM_RED);
    m_degeneration = true;
    SetCommandable(nullptr);
    m_launcher.SetEnabled(false);
    m_damageLimiterRate = (m_weaponType == WT_MINIGUN ? kInfestedMinigunLimiter : kInfestedLimiter) / 2.0f;
    m_autoHunt = true;
    // A saboteur's cloak is the player's trick, not the aliens'.
    SetIsInvisible(false);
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

void CHuman::SetPath(const CPath& path)
{
    m_path = path.m_points;
    m_pathLength = path.GetLength();
    m_waypointIndex = 1;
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
    const float slow = static_cast<float>(m_slow.GetValue()) / static_cast<float>(m_slow.GetMaximum());
    // Hits and towing slow a marine to half speed at most.
    return (base + boost) * m_speedMultiple * (1.0f - 0.5f * slow);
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
    const vect2f centre = m_pos;
    const float reach = m_radius * 2.0f;
    CHuman* self = this;
    m_world->GetSpatialGrid().VisitCircle(centre, reach, workerIndex,
                                          [&](CEntity* other)
                                          {
                                              if (other == self || !self->GetCollidesWith(other))
                                                  return true;
                                              const vect2f away = centre - other->GetPos();
                                              const float distance = away.Length();
                                              const float overlap = m_radius + other->GetRadius() - distance;
                                              if (overlap > 0.0f && distance > 1e-4f)
                                                  push = push + away / distance * overlap;
                                              return true;
                                          });
    m_separation = push * 4.0f;
}

// --- the step ----------------------------------------------------------------------------------

void CHuman::Update(int dt)
{
    CEntity::Update(dt);
    if (GetIsDead())
        return;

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
    // A saboteur hides unless something it tows gives it away.
    SetIsInvisible(m_weaponType == WT_SABOTEUR && m_revealTimer.IsZero() && !GetIsInfested());
    m_revealTimer.Add(-dt);
    m_speedBoost.Add(-dt);
    m_inspired = std::max(0, m_inspired - dt);
    m_launcher.UpdateCooldown(dt);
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
        if (!FollowPath(dt))
            SetState(MS_IDLE);
        break;
    case MS_ASSAULT:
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
}

// --- combat ----------------------------------------------------------------------------------------

CEntity* CHuman::GetFocusTarget() const
{
    return m_focusTarget ? GetEntityByHandleKey(m_focusTarget) : nullptr;
}

CEntity* CHuman::SearchTarget(float range)
{
    CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
    return FindBestTarget(range, filter, true, false);
}

bool CHuman::FireAt(CEntity* target, int dt)
{
    if (!m_weapon->AimAndFire(dt, target))
        return false;
    m_combatTimer.SetValue(m_combatTimer.GetMaximum());
    SetArmed(false);
    PlayAnim("Fire", false);
    return true;
}

void CHuman::StandAndFight(int dt)
{
    CEntity* target = GetFocusTarget();
    if (m_retargetTimer.Add(-dt) || !target)
    {
        if (m_retargetTimer.IsZero())
            m_retargetTimer.SetValue(m_retargetTimer.GetMaximum());
        if (!target || !m_weapon->GetIsInRange(target))
        {
            CEntity* found = SearchTarget(m_weapon->GetRange() + ClassOf(m_weaponType).extraSearch);
            m_focusTarget = found ? found->GetHandleKey() : 0;
            target = found;
        }
    }
    if (!target)
        return;
    if (m_weapon->GetIsInRange(target))
        FireAt(target, dt);
    else
        TurnTowards(target->GetPos() - m_pos, dt);
}

bool CHuman::AssaultStep(int dt)
{
    CEntity* target = GetFocusTarget();
    if (!target && (m_retargetTimer.Add(-dt) || !m_noTargetFound))
    {
        m_retargetTimer.SetValue(m_retargetTimer.GetMaximum());
        target = SearchTarget(m_weapon->GetRange());
        m_noTargetFound = target == nullptr;
        m_focusTarget = target ? target->GetHandleKey() : 0;
    }
    if (target && m_weapon->GetIsInRange(target))
    {
        // An assault stops to shoot and walks on once the way is clear.
        FireAt(target, dt);
        return true;
    }
    m_focusTarget = 0;
    return FollowPath(dt);
}

void CHuman::FocusAttackStep(int dt)
{
    CEntity* target = GetFocusTarget();
    if (!target)
    {
        SetState(MS_IDLE);
        return;
    }
    if (m_weapon->GetIsInRange(target) && !m_world->GetVectorMap().RaycastNoHitPoint(m_pos, target->GetPos()))
    {
        FireAt(target, dt);
        return;
    }
    // Chase along the planned path; once it is walked, straight at the target.
    if (!FollowPath(dt))
        WalkInDirection(target->GetPos() - m_pos, dt);
}

void CHuman::GrenadeStep(int dt)
{
    if (m_targets.empty())
    {
        SetState(MS_IDLE);
        return;
    }
    CEntity* nearest = m_targets.back().GetPtr();
    if (nearest->GetHandleKey() != m_focusTarget)
    {
        // The next target on the list: walk to it.
        m_focusTarget = nearest->GetHandleKey();
        PlanPath(nearest->GetPos());
    }
    const bool inSight = !m_world->GetVectorMap().RaycastNoHitPoint(m_pos, nearest->GetPos());
    if ((nearest->GetPos() - m_pos).Length() <= m_launcher.GetRange() && inSight)
    {
        if (m_launcher.GetIsReady())
            m_launcher.TryAttack(nearest);
        // The gun keeps working while the launcher cools down.
        if (m_weapon->GetIsInRange(nearest))
            FireAt(nearest, dt);
        else
            TurnTowards(nearest->GetPos() - m_pos, dt);
        return;
    }
    if (!FollowPath(dt))
        WalkInDirection(nearest->GetPos() - m_pos, dt);
}

// --- damage and death --------------------------------------------------------------------------------

bool CHuman::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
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

        CEntity* attacker = attackerKey ? GetEntityByHandleKey(attackerKey) : nullptr;
        if (attacker && attacker->GetNotable() && !attacker->GetIsFriendlyWith(this))
        {
            const bool turns = (m_state == MS_IDLE && m_autoHunt && m_focusTarget == 0) ||
                               ((m_state == MS_ASSAULT || m_state == MS_PROTECT) && m_focusTarget == 0);
            if (turns)
            {
                CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
                if (GetIsValidTarget(attacker, kAggroRange, filter, !GetIsInfested()))
                {
                    m_focusTarget = attacker->GetHandleKey();
                    m_huntDelay.SetValue(0);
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
        if (type != DT_POISON && type != DT_POISON_TICK && type != DT_STASIS)
        {
            if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
            {
                vect2f offset = direction;
                if (offset.LengthSq() > 0.0f)
                    offset.Normalize();
                offset = offset * (m_radius * CRandomGenerator::GetInstance().GetRange(0.7f, 1.0f));
                const float decal = amount > GetMaxHitPoints() / 100 ? 1.0f : 0.0f;
                effects->SpawnBloodPuff(m_pos + offset, 0.5f, decal, GetIsInfested());
            }
        }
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
            return true;
        }
    }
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

void CHuman::Kill()
{
    CEntity::Kill();
}

void CHuman::Die(int overkill)
{
    if (GetIsDead())
        return;
    IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
    if (effects)
        effects->SpawnBloodPuff(m_pos, 1.5f, 1.0f, GetIsInfested());
    if (GetIsInfested())
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("InfestedMarineDeath", m_pos);
        if (effects)
            effects->SpawnAlienBloodSplash(m_pos, 0.8f);
    }
    else
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("MarineDeath", m_pos);
        if (GetIsPlayerControlled())
            m_world->ChangeStat(ST_LOST_MARINES, 1.0f);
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
        marine->m_speedBoost.SetValue(marine->m_speedBoost.GetMaximum());
    }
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
