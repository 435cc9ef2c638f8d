/*
 * Builds spikes and grenades by class name through the entity factory and configures them only
 * through their set-up interfaces. Each launcher follows one path: make the entity, fill a launch
 * record from the shooter or thrower, call Launch, set damage and effects, then add the entity to
 * the world and give it a trail where one is due. A missing shooter, thrower or world, or a failed
 * make, returns null before anything is added. The launch records carry shooter and thrower as
 * handle keys, not pointers.
 */
#include "effects/WeaponSpawners.h"

#include "effects/EffectLook.h"
#include "effects/FlameTrail.h"
#include "effects/PlasmaTrail.h"
#include "effects/RibbonTrail.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/BulletSetup.h"
#include "world/contracts/GrenadeSetup.h"
#include "world/contracts/MutationManager.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>

namespace
{
constexpr int kLargeSpike = 2;
constexpr float kSpikeSpeed = 180.0f;
// A spike flies a little past its target.
constexpr float kSpikeReach = 1.1f;
constexpr float kSpikeRadius = 0.8f;
constexpr float kSpikePowerKnockback = 400.0f;
constexpr float kSharpnessPoison = 0.5f;
constexpr float kSmallSpikeRibbonChance = 0.1f;

constexpr int kBlastGrenade = 0;
constexpr int kConcussionGrenade = 1;

bool MutationActive(IEntityWorld& world, int mutation)
{
    // A world without a mutation manager counts as having no mutation active.
    const IMutationManager* mutations = world.GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(mutation);
}

// The entity the factory makes of the class, seen through its set-up
// interface; null (logged, nothing left behind) when the class has no maker
// or its entity does not take that set-up.
template <class Setup>
CEntity* MakeByName(IEntityWorld& world, const char* className, const vect2f& position, Setup*& setup)
{
    EntitySpawn spawn;
    spawn.world = &world;
    spawn.position = position;
    CEntity* entity = world.GetEntityFactory().Create(className, spawn);
    setup = dynamic_cast<Setup*>(entity);
    if (!entity)
        CLog::GetInstance().Printf("Can't fire a %s: the class has no maker", className);
    else if (!setup)
    {
        CLog::GetInstance().Printf("Can't fire a %s: its entity takes no projectile set-up", className);
        // The entity has not been added to the world yet, so it is deleted here rather than
        // killed.
        delete entity;
        entity = nullptr;
    }
    return entity;
}

// Poison matters only for the large impact, and a size class other than 0 or 1 counts as large
// here.
const char* SpikeImpact(int sizeClass, float poison)
{
    if (sizeClass == 0)
        return "SmallSpikeImpact";
    if (sizeClass == 1)
        return "MediumSpikeImpact";
    return poison > 0.0f ? "SharpSpikeImpact" : "LargeSpikeImpact";
}

// Makes and launches the grenade but does not add it to the world: the caller first sets blast,
// damage and effect through setup, then adds it. A thrower is required, since the world, team and
// key come from it.
CEntity* MakeGrenade(const vect2f& target, const vect2f& start, CEntity* thrower, float speed,
                     int damageTypes, IGrenadeSetup*& setup)
{
    IEntityWorld* world = thrower ? thrower->GetWorld() : nullptr;
    if (!world)
        return nullptr;
    CEntity* grenade = MakeByName(*world, "CGrenade", start, setup);
    if (!grenade)
        return nullptr;
    GrenadeLaunch launch;
    launch.throwerKey = thrower->GetHandleKey();
    launch.team = thrower->GetTeam();
    launch.start = start;
    launch.target = target;
    launch.speed = speed;
    launch.damageTypes = damageTypes;
    setup->Launch(launch);
    return grenade;
}

void AddPlasmaTrail(IEntityWorld& world, CEntity* grenade)
{
    auto* trail = new CPlasmaTrail(&world, grenade->GetPos(), grenade->GetVel());
    trail->SetOwner(grenade->GetHandleKey());
    world.AddEntity(trail, false);
}
} // namespace

int GetGrenadeDamageType(int grenadeType)
{
    switch (grenadeType)
    {
    case kBlastGrenade:
        return DT_GRENADE;
    case kConcussionGrenade:
        return DT_EXPLOSIVE;
    default:
        return 0;
    }
}

CEntity* FireSpike(CEntity* shooter, const vect2f& target, int damage, int sizeClass, float poison,
                   bool spread)
{
    IEntityWorld* world = shooter ? shooter->GetWorld() : nullptr;
    if (!world)
        return nullptr;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const vect2f from = shooter->GetPos();
    vect2f offset;
    if (spread)
    {
        // A shooter aiming at itself has no width to spread across.
        const vect2f dir = EffectLook::Direction(target - from);
        // Shifts the start sideways, at right angles to the line of fire, by up to the shooter's
        // radius either way; the target stays the same.
        offset = vect2f(-dir.y, dir.x) * shooter->GetRadius() * random.GetRange(-1.0f, 1.0f);
    }
    // Both jitters are drawn before the bullet is made, so a failed make still moves the random
    // sequence on.
    const float speedJitter = random.GetRange(-20.0f, 20.0f);
    const float scaleJitter = random.GetRange(0.8f, 1.2f);

    IBulletSetup* bullet = nullptr;
    CEntity* entity = MakeByName(*world, "CBullet", from + offset, bullet);
    if (!entity)
        return nullptr;
    BulletLaunch launch;
    launch.shooterKey = shooter->GetHandleKey();
    launch.team = shooter->GetTeam();
    launch.start = from + offset;
    launch.target = target;
    launch.speed = kSpikeSpeed + speedJitter;
    // Measured from the shooter's centre, not the shifted start: a target 10 units away gives a
    // range of 11.
    launch.range = kSpikeReach * (from - target).Length();
    launch.damage = damage;
    bullet->Launch(launch);
    // Size classes 0, 1 and 2 give 1.5, 2 and 2.5 before the jitter; the radius set next is the
    // same for all sizes.
    bullet->SetScale((1.5f + 0.5f * sizeClass) * scaleJitter);
    bullet->SetRadius(kSpikeRadius);

    float p = Clamp(poison, 0.0f, 1.0f);
    // This comes before the impact effect and damage types are chosen, so with the mutation a
    // large spike of poison 0 gets 0.5 and the sharp impact; 0.7 is capped at 1.
    if (sizeClass == kLargeSpike && MutationActive(*world, ZU_SHARPNESS))
        p = Clamp(p + kSharpnessPoison, 0.0f, 1.0f);
    bullet->SetImpactEffect(SpikeImpact(sizeClass, p));
    if (p > 0.0f)
    {
        bullet->SetDamageType(DT_NORMAL);
        // The value passed falls as p rises: a p of 0.3 gives 0.7, a p of 1 gives 0.
        bullet->SetSecondaryDamage(DT_POISON, 1.0f - p);
    }
    else
    {
        bullet->SetDamageType(DT_POISON);
    }
    if (sizeClass == kLargeSpike && MutationActive(*world, ZU_SPIKE_POWER))
        bullet->SetKnockback(kSpikePowerKnockback);
    world->AddEntity(entity, false);
    // The size test comes first, so a large spike gets its ribbon without a random draw; other
    // sizes get one about one time in ten.
    if (sizeClass == kLargeSpike || random.GetBool(kSmallSpikeRibbonChance))
        world->AddEntity(new CRibbonTrail(world, entity), false);
    return entity;
}

// A type other than the two known ones still flies, at speed 120 with damage type 0, but gets no
// blast settings and no trail.
CEntity* LaunchGrenade(const vect2f& target, const vect2f& start, int type, CEntity* thrower, bool /*flag*/)
{
    IGrenadeSetup* setup = nullptr;
    const float speed = type == kConcussionGrenade ? 30.0f : 120.0f;
    CEntity* grenade = MakeGrenade(target, start, thrower, speed, GetGrenadeDamageType(type), setup);
    if (!grenade)
        return nullptr;
    IEntityWorld& world = *grenade->GetWorld();
    if (type == kConcussionGrenade)
        setup->SetBlastRadius(6.5f)
            ->SetDamage(18900)
            ->SetExplosionEffect("ConcussionExplosion")
            ->SetAcceleration(150.0f);
    else if (type == kBlastGrenade)
        setup->SetBlastRadius(4.2f)->SetDamage(6300)->SetExplosionEffect("BlastExplosion");
    world.AddEntity(grenade, false);
    if (type == kConcussionGrenade)
    {
        AddPlasmaTrail(world, grenade);
    }
    else if (type == kBlastGrenade)
    {
        auto* trail = new CFlameTrail(&world, grenade->GetPos(), grenade->GetVel());
        trail->SetFollowed(grenade->GetHandleKey())->SetLength((start - target).Length());
        world.AddEntity(trail, false);
    }
    world.RegisterGrenade(grenade);
    return grenade;
}

CEntity* LaunchGrenadeFrom(const vect2f& target, int type, CEntity* thrower, bool flag)
{
    return thrower ? LaunchGrenade(target, thrower->GetPos(), type, thrower, flag) : nullptr;
}

// Blast radius, damage and acceleration equal those of the concussion grenade but are written out
// again, so a change to one does not reach the other. The starting speed is 70 instead of 30, and
// RegisterGrenade is not called.
CEntity* SpawnSapGrenade(const vect2f& target, const vect2f& start, CEntity* thrower)
{
    IGrenadeSetup* setup = nullptr;
    CEntity* grenade = MakeGrenade(target, start, thrower, 70.0f, DT_EXPLOSIVE, setup);
    if (!grenade)
        return nullptr;
    setup->SetBlastRadius(6.5f)->SetDamage(18900)->SetAcceleration(150.0f)->SetExplosionEffect(
        "SapExplosion");
    IEntityWorld& world = *grenade->GetWorld();
    world.AddEntity(grenade, false);
    AddPlasmaTrail(world, grenade);
    return grenade;
}
