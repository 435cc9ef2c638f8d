/*
 * Runs an alien structure that stores charge and spends it as a stream of creatures, and the
 * walker that turns into one. Time spent alert and non-poison hits both feed one energy counter
 * through Charge; when it fills, Activate fixes the creature kind and the shared path, and Update
 * then pours one creature a step until the energy falls below the price of one. The alert timer,
 * refreshed by OnThreatNearby, drives both the charging and the tremor rings, whose pace is read
 * from the same energy. The walker makes its node in Kill, so deploying and being shot down go
 * through the same code.
 */
#include "alien/Necronode.h"

#include "alien/BruteZombie.h"
#include "alien/Bulwark.h"
#include "alien/DeploySite.h"
#include "alien/SpawnerWalker.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/TremorWave.h"
#include "alien/Zombie.h"
#include "audio/PlaySound.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"
#include "map/VectorMap.h"
#include "world/contracts/AttackDirector.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kRadius = 2.0f;
constexpr int kDrawLayer = 14;
constexpr float kThreat = 105.0f;
constexpr int kPoisonDrainMs = 20000;
constexpr float kDamageLimiterRate = 20000.0f;
constexpr float kExecuteThreshold = 0.75f;
constexpr int kMaxBleedJets = 7;
// The guard ring's circumference in units.
constexpr float kGuardRingLength = 20.0f;
constexpr float kGuardStrength = 1.5f;
// So much damage charges the node from empty to full.
constexpr float kDamageForFullCharge = 2.0f;
constexpr float kRingSize = 10.0f;
constexpr float kRingScatter = 0.5f;
// Within this much of full, each ring also flashes the node.
constexpr int kFlashMargin = 2999;
constexpr int kBurstFlashMs = 1000;
constexpr float kBurstWaveRadius = 70.0f;

// Returns a new creature that is not yet in the world; the caller must add it. kIdle is 4, one
// past the last kind, so an idle mode falls to the default and gives null.
CBaseZombie* MakeCreature(int kind, IEntityWorld* world, const vect2f& position)
{
    switch (kind)
    {
    case CNecronode::ST_ZOMBIE:
        return new CZombie(world, position);
    case CNecronode::ST_BRUTE:
        return new CBruteZombie(world, position);
    case CNecronode::ST_SPITTER:
        return new CSpitter(world, position);
    case CNecronode::ST_KAMI:
        return new CSuicideZombie(world, position);
    default:
        return nullptr;
    }
}
} // namespace

// The random kind is drawn from ST_BRUTE upwards, so plain zombies come out only when a level or a
// script asks for them.
CNecronode::CNecronode(IEntityWorld* world, const vect2f& position)
    : CEntity(world),
      m_spawnType(static_cast<ESpawnType>(CRandomGenerator::GetInstance().GetRangeInt(ST_BRUTE, ST_KAMI))),
      m_rings(this), m_alertRing(this), m_bleed(this, kMaxBleedJets)
{
    m_pos = position;
    m_radius = kRadius;
    SetShadow(1.5f, 0.6f);
    m_drawLayer = kDrawLayer;
    SetTeam(TEAM_RED);
    SetFlag(true, EF_SHOOTABLE | EF_PUSH_SAME_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    m_building = true;
    SetMaxHitPoints(kHitPoints);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    SetNotable(true);
    SetBaseThreat(kThreat);
    m_poisonPeriod = kPoisonDrainMs;
    SetDamageLimiterRate(kDamageLimiterRate);
    SetImmunity(kBlastDamageType, true);
    SetExecuteThreshold(kExecuteThreshold);
    m_rings.SetHealthRingEnabled(true);
    // The base class is given the addresses of two member rings here, so they have to live as long
    // as the entity does.
    m_statusRings = &m_rings;
    m_alertRing.SetPrimaryRadius(kAlertRange);
    m_alertRing.UseAltColours();
    m_rangeRing = &m_alertRing;
    SetAnimationByName("NecronodeSpawning", true);
    // A node can be built without a world; the steps below register it and add other entities, and
    // so need one.
    if (!world)
        return;
    world->AddPointerNotice(this, PNT_ALIEN_DANGER);
    PlaceBulwarkRing();
    if (IEffectSpawner* effects = EffectsOf(world))
        if (CEntity* decal =
                effects->Make(LastingRequest::GroundDecal("DynamicInfestDecal", this, false, false)))
            world->AddEntity(decal, false);
}

CNecronode::~CNecronode() = default;

// Spreads ten walls evenly round a circle 20 units in circumference: the radius is 20 / TWO_PI,
// about 3.2 units, and neighbours stand 36 degrees, or 2 units of arc, apart. One random turn is
// applied to the whole ring, so nodes differ in orientation while the spacing holds.
void CNecronode::PlaceBulwarkRing()
{
    const float base = CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI);
    for (int i = 0; i < kGuardWalls; ++i)
    {
        const float angle = static_cast<float>(i) / static_cast<float>(kGuardWalls) * TWO_PI + base;
        auto* wall = new CBulwark(m_world, m_pos + MakePolar(kGuardRingLength / TWO_PI, angle));
        wall->SetDuration(0)->SetStrength(kGuardStrength)->SetOwner(this);
        m_world->AddEntity(wall, true);
    }
}

// Changes the kind for the next burst; one already running keeps the kind that Activate copied
// into m_mode.
void CNecronode::SetSpawnType(int type)
{
    if (type >= ST_ZOMBIE && type <= ST_KAMI)
        m_spawnType = static_cast<ESpawnType>(type);
}

void CNecronode::LoadFromXML(const TiXmlElement* element)
{
    if (const char* kind = XmlChildText(element, "kind"))
    {
        // The position in this list is the ESpawnType value, so the order must follow the enum. A
        // name that matches none of them leaves the kind drawn in the constructor.
        const char* const names[] = {"NORMAL", "BRUTE", "SPITTER", "MIMIC"};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(kind, names[i]) == 0)
                m_spawnType = static_cast<ESpawnType>(i);
    }
    CEntity::LoadFromXML(element);
}

void CNecronode::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    PlaySoundAt("NecronodeSpawned", m_pos);
}

void CNecronode::Kill()
{
    if (GetIsDead())
        return;
    PlaySoundAt("NecronodeDeath", m_pos);
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Spill(SpillRequest::BloodBurst(m_pos));
    CEntity::Kill();
}

// Refills the alert timer to its full 5000 ms, so the node goes on charging for five seconds after
// an enemy was last reported within 60 units. Friends, the dead, the invisible and entities that
// are not notable do not count.
void CNecronode::OnThreatNearby(CEntity* threat)
{
    if (!threat || threat->GetIsFriendlyWith(this) || !IsDistLess(m_pos, threat->GetPos(), kAlertRange) ||
        !threat->GetNotable() || threat->GetIsInvisible() || threat->GetIsDead())
        return;
    m_alertTimer.SetValue(m_alertTimer.GetMaximum());
}

// Add is used here for reaching the top and by the wave timer for reaching the bottom, so the sign
// test keeps a falling charge from trying to start a burst.
void CNecronode::Charge(int amount)
{
    if (m_spawnEnergy.Add(amount) && amount > 0)
        Activate();
}

// Needs an idle node, the price of at least one creature and a target from the attack director.
// Without a target it returns before touching the mode or the energy, so the stored charge is kept
// for a later try.
void CNecronode::Activate()
{
    if (m_mode != kIdle || m_spawnEnergy.GetValue() < kCreatureCost)
        return;
    IAttackDirector* director = m_world->GetServices().Find<IAttackDirector>();
    CEntity* target = director ? director->GetZombieAttackEntity() : nullptr;
    if (!target)
        return;
    // Found once and shared by the whole burst, so the creatures get the way to where the target
    // stood at this moment, not to where it has gone since.
    m_path = m_world->GetVectorMap().FindPath(m_pos, target->GetPos());
    // The start end is the node itself: the creatures set out from around it.
    m_path.DropLast();
    m_mode = m_spawnType;
    if (IEffectSpawner* effects = EffectsOf(m_world))
    {
        effects->Flash(FlashRequest::InfoWave(m_pos, kBurstFlashMs, kBurstWaveRadius, "TremorWaveEffect1"));
        if (CEntity* flash =
                effects->Make(LastingRequest::Silhouette(this, kBurstFlashMs, "TremorWaveEffect1")))
            m_world->AddEntity(flash, false);
    }
}

void CNecronode::Update(int dt)
{
    CEntity::Update(dt);
    m_bleed.Update(dt);

    m_alertTimer.Add(-dt);
    if (!m_alertTimer.IsZero())
        Charge(dt);

    // Energy below 234 ends the burst, and the remainder stays as a start on the next charge. The
    // idle animation waits for the current one to finish, so the spawning and attack animations
    // can play out.
    if (m_mode == kIdle || m_spawnEnergy.GetValue() < kCreatureCost)
    {
        m_mode = kIdle;
        if (m_animation.IsFinished())
            SetAnimationByName("NecronodeIdle", false);
    }
    else
        PourOneCreature();

    // Rings already under way are stepped even after the alert has ended; only new ones depend on
    // it.
    StepTremorWaves(m_waves, dt);
    if (!m_alertTimer.IsZero() && m_waveTimer.Add(-dt))
        AddTremorRing();
}

// Puts the creature at a random angle and distance within the node's radius and turns it to that
// same angle, converted to degrees. The distance is drawn evenly, not by area, so creatures crowd
// towards the middle.
void CNecronode::PourOneCreature()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float angle = random.GetRange(0.0f, TWO_PI);
    const float distance = random.GetRange(0.0f, m_radius);
    if (CBaseZombie* creature = MakeCreature(
            m_mode, m_world, m_pos + vect2f(std::cos(angle) * distance, std::sin(angle) * distance)))
    {
        creature->SetTeam(m_team);
        creature->SetAngle(angle * 180.0f / PI);
        if (!m_path.IsEmpty())
            creature->SetPath(m_path);
        m_world->AddEntity(creature, true);
    }
    // Paid even when no creature was made, so a failed one cannot stall the burst.
    m_spawnEnergy.Add(-kCreatureCost);
    SetAnimationByName("NecronodeAttack", false);
    PlaySoundAt("HiveSpawnsOffensive", m_pos);
}

// Both the ring's life and the wait for the next one shrink in a straight line with the charge:
// 1000 ms and 500 ms when empty, 750 ms and 300 ms at half charge, 500 ms and 100 ms when full.
void CNecronode::AddTremorRing()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    CTremorWave wave;
    const float r = random.GetRange(0.0f, kRingScatter);
    wave.offset = MakePolar(r, random.GetRange(0.0f, TWO_PI));
    wave.size = kRingSize;
    // Rings come faster and shorter as the charge grows.
    const float f = static_cast<float>(m_spawnEnergy.GetValue()) / static_cast<float>(kFullCharge);
    wave.maxTime = wave.timeLeft = static_cast<int>(f * 500.0f + (1.0f - f) * 1000.0f);
    wave.colour = TremorColour(random.GetRange(0.0f, 1.0f));
    m_waves.push_back(wave);
    const int period = static_cast<int>(f * 100.0f + (1.0f - f) * 500.0f);
    m_waveTimer = CClampedCounter(period, period);
    // True from a charge of 20401 upwards. The flash lasts half the ring's life, so at that point
    // it is 282 ms for a ring of 564 ms.
    if (m_spawnEnergy.GetValue() >= kFullCharge - kFlashMargin)
        if (IEffectSpawner* effects = EffectsOf(m_world))
            if (CEntity* flash =
                    effects->Make(LastingRequest::Silhouette(this, wave.maxTime / 2, "TremorWaveEffect1")))
                m_world->AddEntity(flash, false);
}

// The scaling by type comes first, and both the charge and the base class use the scaled amount.
// Burn is divided in whole numbers, so a burn hit below 10 comes to nothing.
bool CNecronode::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    if (type == DT_GRENADE)
        amount *= 12;
    else if (type == DT_BURN)
        amount /= 10;
    else if (type == DT_POISON)
        amount /= 2;
    // Damage of half the hit points is worth a full charge: with 500000 of them, 250000 fills the
    // node. A grenade hit of 100 counts as 1200 and adds 23400 x 2 x 1200 / 500000 = 112. This
    // runs before the base class sees the hit, so one it refuses still charges the node.
    if (type != DT_POISON)
        Charge(static_cast<int>(static_cast<float>(kFullCharge) * kDamageForFullCharge *
                                static_cast<float>(amount) / static_cast<float>(GetMaxHitPoints())));

    if (!CEntity::Damage(amount, type, attackerKey, vect2f()))
        return false;
    if (amount > 0)
    {
        m_debrisDamage += amount;
        // Debris flies once the damage since the last piece reaches 15000. The sum then goes back
        // to 0 without carrying the excess, so a single hit of 40000 throws one piece, not two.
        if (m_debrisDamage >= m_debrisThreshold)
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            vect2f spot = direction;
            spot.Normalize();
            // The spot lies 0.7 to 1.0 radii out along the hit's direction, swung by up to 45
            // degrees to either side.
            spot *= m_radius * random.GetRange(0.7f, 1.0f);
            spot.Rotate(random.GetRange(-1.0f, 1.0f) * PI * 0.25f);
            spot += m_pos;
            if (IEffectSpawner* effects = EffectsOf(m_world))
            {
                effects->Spill(SpillRequest::BloodPuff(spot, 1.0f, 0.2f, true));
                effects->Spill(SpillRequest::Debris("HiveDebris", spot, 2.0f, false));
            }
            m_debrisDamage = 0;
        }
    }
    // Reached by an accepted hit even when its amount was scaled down to 0.
    m_bleed.Restart();
    PlaySoundAt("AlienBuildingDamage", m_pos);
    return true;
}

// The rings are drawn first so that the body lies on top of them.
void CNecronode::Draw()
{
    DrawTremorWaves(m_waves, m_pos, false);
    CEntity::Draw();
}

// --- the walker that grows one ----------------------------------------------------------------------

namespace
{
constexpr int kSpawnerHitPoints = 24500;
} // namespace

// The reach is 0.9 x 60 = 54 units, past the 48 at which it deploys. Both are inside the node's
// alert range of 60, so the enemy that sets off the deployment is already near enough to alert the
// new node.
CNecronodeSpawner::CNecronodeSpawner(IEntityWorld* world, const vect2f& position)
    : CBaseZombie(world, position)
{
    SetMaxHitPoints(kSpawnerHitPoints);
    m_attackTimer = CClampedCounter(500, 500);
    m_reach = CNecronode::kAlertRange * 0.9f;
    m_speed = 1.9f;
    SetUpSpawnerWalker(*this, world, "NecronodeSpawner");
}

CNecronodeSpawner::~CNecronodeSpawner() = default;

// Tests the ground every 500 ms and keeps the answer, since OnThreatNearby and Kill both need it.
// Until the first test the walker counts as unable to deploy.
void CNecronodeSpawner::Update(int dt)
{
    CBaseZombie::Update(dt);
    if (m_deployCheckTimer.Add(-dt))
    {
        m_canDeploy = CanDeployHere(*this, false);
        m_deployCheckTimer.SetValue(m_deployCheckTimer.GetMaximum());
    }
}

// Deploying is done by dying: Kill puts the node in the walker's place.
void CNecronodeSpawner::OnThreatNearby(CEntity* threat)
{
    if (!threat || threat->GetIsFriendlyWith(this) || !IsDistLess(m_pos, threat->GetPos(), kDeployRange) ||
        !threat->GetNotable() || threat->GetIsInvisible() || threat->GetIsDead())
        return;
    if (m_canDeploy)
        Kill();
}

void CNecronodeSpawner::Kill()
{
    // A walker killed twice in one step (shot as it deploys) grows one node.
    if (GetIsDead())
        return;
    // Death by gunfire comes through here too, so a walker shot down where it may settle also
    // leaves a node.
    if (m_canDeploy)
    {
        auto* node = new CNecronode(m_world, m_pos);
        // Setting the counter full does not start a burst; the next charge, from an alert or a
        // hit, does that.
        node->FillSpawnCounter();
        m_world->AddEntity(node, true);
        if (IEffectSpawner* effects = GetEffects())
            effects->Flash(FlashRequest::PhysicalExplosion(m_pos, 4.5f));
        m_world->PostNotification(NT_ALIEN_STRUCTURE_SPAWNED, node->GetId(), &m_pos, "CNecronode");
    }
    CEntity::Kill();
}

bool CNecronodeSpawner::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    return CBaseZombie::Damage(ScaleSpawnerWalkerDamage(amount, type), type, attackerKey, vect2f());
}
