// The mission's entity types level scripts create by name: capture points.

#include "mission/MissionClasses.h"

#include "mission/CapturePoint.h"
#include "world/EffectSpawner.h"
#include "world/EntityWorld.h"
#include "world/ScriptEntityTypes.h"
#include "world/WorldServices.h"

namespace
{
// The blast a new alien point breaks the ground with.
constexpr float kNewPointBlastScale = 6.0f;

// An alien point, raised to the level's highest hive level at once; its
// hive takes the point's name.
CEntity* MakeSpawnPoint(const ScriptEntityOrder& order)
{
    IEntityWorld& world = *order.world;
    auto* point = new CCapturePoint(&world, order.position);
    if (!order.name.empty())
        point->SetName(order.name);
    point->SetDestination(order.position);
    if (IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>())
        effects->SpawnPhysicalExplosion(order.position, kNewPointBlastScale);
    world.AddEntity(point, false);
    point->UpgradeHiveTo(world.GetMaxHiveLevel());
    if (CEntity* hive = point->GetHive(); hive && !order.name.empty())
        hive->SetName(order.name);
    return nullptr;
}

// A point the marines hold from the start.
CEntity* MakeMarineSpawnPoint(const ScriptEntityOrder& order)
{
    auto* point = new CCapturePoint(order.world, order.position);
    point->SetOwnerLevel(0);
    AddScriptEntity(order, point);
    return nullptr;
}
} // namespace

void RegisterMissionScriptTypes(CScriptEntityTypes& types)
{
    types.Register("SpawnPoint", &MakeSpawnPoint);
    types.Register("MarineSpawnPoint", &MakeMarineSpawnPoint);
}
