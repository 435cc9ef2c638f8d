/*
 * Carries out a level script's requests to make entities and to find them in a circle. Each of the
 * three creating calls first goes through ChargeScriptEntity, which vets the position and bills
 * the script, and returns null if that refuses. The entity then comes from the human forces, the
 * script entity types or the capture point factory, depending on the request. The circle search
 * makes nothing and is not charged here.
 */
#include "world/script/ScriptEntityRequests.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "engine/ScriptBudget.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr char kWeaponCratePrefix[] = "WeaponCrate:";
// The blast a burrowing hive breaks the ground with.
constexpr float kHiveBlastScale = 6.0f;
// An entity costs the game memory (about a kilobyte) and set-up work a script
// does not see: charged to the script as this many instructions, so that one
// call makes at most some ten thousand of them.
constexpr long long kInstructionsPerScriptEntity = 10000;
} // namespace

bool ChargeScriptEntity(const char* call, const vect2f& position)
{
    // Tested before the charge, so a position that is NaN or infinite costs the script nothing.
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
    {
        CLog::GetInstance().Printf("%s: the position (%g, %g) is not a point of the map; nothing made", call,
                                   static_cast<double>(position.x), static_cast<double>(position.y));
        return false;
    }
    // Refused once the budget is spent: the script's next instruction ends it.
    return !CScriptBudget::RunningScriptSpent() &&
           CScriptBudget::ChargeRunningScript(kInstructionsPerScriptEntity);
}

CEntity* CreateScriptEntity(IEntityWorld& world, const std::string& type, const std::string& name,
                            const vect2f& position, float value)
{
    if (!ChargeScriptEntity("CreateEntity", position))
        return nullptr;
    ScriptEntityOrder order;
    order.world = &world;
    order.name = name;
    order.position = position;
    order.value = value;

    const size_t prefixLength = std::strlen(kWeaponCratePrefix);
    // A type shorter than the prefix compares unequal and goes on to the registry below. The match
    // is case-sensitive.
    if (type.compare(0, prefixLength, kWeaponCratePrefix) == 0)
    {
        IHumanForces* forces = world.GetServices().Find<IHumanForces>();
        if (!forces)
        {
            CLog::GetInstance().Printf("CreateEntity: the level has no human side for \"%s\"", type.c_str());
            return nullptr;
        }
        // The prefix is 12 characters long, so the weapon name starts at index 12; a bare
        // "WeaponCrate:" passes on an empty name.
        const int weapon = ParseWeaponType(type.substr(prefixLength));
        return AddScriptEntity(order, forces->CreateWeaponCrate(position, weapon, vect2f()));
    }

    const CScriptEntityTypes& types = world.GetEntityFactory().GetScriptEntityTypes();
    // Asked before Create, because Create may also give null for a known type; only an unknown one
    // is logged.
    if (!types.IsRegistered(type))
    {
        CLog::GetInstance().Printf("CreateEntity: no entity type \"%s\"; nothing made", type.c_str());
        return nullptr;
    }
    return types.Create(type, order);
}

CEntity* SpawnScriptHive(IEntityWorld& world, const vect2f& position)
{
    if (!ChargeScriptEntity("SpawnHive", position))
        return nullptr;
    EntitySpawn spawn;
    spawn.world = &world;
    spawn.position = position;
    CEntity* point = world.GetEntityFactory().Create("CCapturePoint", spawn);
    ICapturePoint* capture = AsCapturePoint(point);
    // The point is not in the world yet and still belongs to this function, so it is deleted here.
    // Deleting null does nothing, which covers a factory that made nothing.
    if (!capture)
    {
        delete point;
        CLog::GetInstance().Printf("SpawnHive: the level has no capture points to raise a hive on");
        return nullptr;
    }
    // The point is given its state, hive level and owner before it is added to the world below.
    capture->SetAttackState(true, false);
    capture->UpgradeHiveTo(world.GetMaxHiveLevel());
    capture->ReleaseToAliens();
    if (IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>())
        effects->Flash(FlashRequest::PhysicalExplosion(position, kHiveBlastScale));
    CAudioEngine::GetInstance().PlaySoundEventAt("BurrowingHiveSpawned", position);
    world.AddEntity(point, false);
    return capture->GetHive();
}

CEntity* CreateScriptSpawnerAttack(IEntityWorld& world, const vect2f& from, const vect2f& to)
{
    // ChargeScriptEntity looks only at the start point, so the target is tested here as well.
    if (!ChargeScriptEntity("CreateSpawnerAttack", from) || !std::isfinite(to.x) || !std::isfinite(to.y))
        return nullptr;
    CEntity* spawner = world.GetEntityFactory().GetScriptEntityTypes().CreateSpawnerAttack(world, from, to);
    if (!spawner)
        CLog::GetInstance().Printf("CreateSpawnerAttack: the level has no tower spawners");
    return spawner;
}

void CollectEntitiesInCircle(IEntityWorld& world, const vect2f& centre, float radius,
                             std::vector<CEntity*>& out)
{
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (!(radius > 0.0f) || centre.GetIsNan())
        return;
    std::vector<CEntity*> near;
    // The grid answers by whole cells, so it can return entities outside the circle; the loop
    // below does the exact test.
    world.GetSpatialGrid().QueryCircle(centre, radius, near);
    const float radiusSq = radius * radius;
    // Squared lengths are compared, and the edge is outside: with radius 5, an entity offset by
    // (3, 4) has 25 < 25 and is left out. Hits are appended to whatever out already holds.
    for (CEntity* entity : near)
        if ((entity->GetPos() - centre).LengthSq() < radiusSq)
            out.push_back(entity);
}
