// The mission's entity types level scripts create by name: capture points
// and markers.

#include "mission/MissionClasses.h"

#include "mission/CapturePoint.h"
#include "mission/MarkerEntity.h"
#include "engine/Log.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/ScriptEntityTypes.h"
#include "world/core/WorldServices.h"

#include <cmath>

namespace
{
// The blast a new alien point breaks the ground with.
constexpr float kNewPointBlastScale = 6.0f;

// An alien point, raised to the level's highest hive level at once; its
// hive takes the point's name.
CEntity* CreateCapturePoint(const ScriptEntityOrder& order)
{
    IEntityWorld& world = *order.world;
    auto* point = new CCapturePoint(&world, order.position);
    point->SetName(order.name);
    point->SetDestination(order.position);
    if (IEffectSpawner* effects = world.GetServices().Find<IEffectSpawner>())
        effects->Flash(FlashRequest::PhysicalExplosion(order.position, kNewPointBlastScale));
    world.AddEntity(point, false);
    point->UpgradeHiveTo(world.GetMaxHiveLevel());
    if (CEntity* hive = point->GetHive())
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

// A ring on the ground of the value's radius that a tip can point at; a
// hidden one waits for the tip that shows it.
CEntity* CreateMarkerEntity(const ScriptEntityOrder& order, bool visible)
{
    if (!std::isfinite(order.value) || order.value < 0.0f)
    {
        CLog::GetInstance().Printf("CreateEntity: a marker of radius %g is no ring; nothing made",
                                   order.value);
        return nullptr;
    }
    auto* marker = new CMarkerEntity(order.world, order.position, order.value);
    AddScriptEntity(order, marker);
    if (!visible)
        marker->SetIsInvisible(true);
    return nullptr;
}
} // namespace

void RegisterMissionScriptTypes(CScriptEntityTypes& types)
{
    types.Register("SpawnPoint", &CreateCapturePoint);
    types.Register("MarineSpawnPoint", &MakeMarineSpawnPoint);
    types.Register("Marker", [](const ScriptEntityOrder& order) { return CreateMarkerEntity(order, true); });
    types.Register("InvisibleMarker",
                   [](const ScriptEntityOrder& order) { return CreateMarkerEntity(order, false); });
}
