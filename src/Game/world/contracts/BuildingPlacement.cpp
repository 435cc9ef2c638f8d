#include "world/contracts/BuildingPlacement.h"

#include "engine/Rectf.h"
#include "map/VectorMap.h"
#include "world/contracts/HumanForces.h"
#include "world/core/Entity.h"
#include "world/core/SpatialGrid.h"

#include <vector>

namespace
{
const char kTechStationPrefix[] = "TechStation:";

// What the placement knows of each building before its class registers its
// own figures: a world without the human side (the world's own tests) still
// resolves the keys its menus and statistics use. The classes' figures take
// over as they register.
const BuildingKind kBuildings[] = {
    {"Mines", "CMineField", "MinesBPCost", 1.0f, MU_MINES, "MineBorder", 7.0f, 0.0f},
    {"Turret", "CTurret", "TurretBPCost", 1.0f, MU_TURRET, "Turret", 35.0f, 0.0f},
    {"Mortar", "CMortar", "MortarBPCost", 1.0f, MU_MORTAR, "MortarBase", 60.0f, 33.0f},
    {"SiegeGun", "CSiegeGun", "SiegeGunBPCost", 2.5f, MU_SIEGEGUN, "SiegegunBase", 80.0f, 0.0f},
    {"TeleBeacon", "CTeleBeacon", "TeleBeaconBPCost", 2.5f, MU_TELEPORT, "TeleBeacon", 70.0f, 0.0f},
    {"ShieldProj", "CMediCenter", "ShieldProjBPCost", 2.0f, MU_MEDICENTER, "MediCenter", 40.0f, 0.0f},
    {"RobotPod", "CRobotPod", "RobotPodBPCost", 2.0f, MU_ROBOTPOD, "RobotPod", 15.0f, 0.0f},
    {"MediPod", "CMediPod", "MediPodBPCost", 2.0f, MU_ROBOTPOD, "MediPod", 40.0f, 0.0f},
};
// Any of the research stations; the factory takes the upgrade as its variant.
const BuildingKind kTechStation = {kTechStationPrefix, "CTechStation", nullptr, 4.0f, MU_NONE,
                                   "TechStation",      0.0f,           0.0f};

std::vector<const BuildingKind*>& Registered()
{
    static std::vector<const BuildingKind*> kinds;
    return kinds;
}

const BuildingKind* FindRegistered(const std::string& key)
{
    for (const BuildingKind* kind : Registered())
        if (key == kind->key)
            return kind;
    return nullptr;
}
} // namespace

bool IsTechStationKey(const std::string& key)
{
    return key.compare(0, sizeof(kTechStationPrefix) - 1, kTechStationPrefix) == 0;
}

const BuildingKind* FindBuildingKind(const std::string& key)
{
    if (IsTechStationKey(key))
    {
        const BuildingKind* registered = FindRegistered(kTechStationPrefix);
        return registered ? registered : &kTechStation;
    }
    if (const BuildingKind* registered = FindRegistered(key))
        return registered;
    for (const BuildingKind& kind : kBuildings)
        if (key == kind.key)
            return &kind;
    return nullptr;
}

void RegisterBuildingKind(const BuildingKind& kind)
{
    for (const BuildingKind*& registered : Registered())
    {
        if (std::string(registered->key) == kind.key)
        {
            registered = &kind;
            return;
        }
    }
    Registered().push_back(&kind);
}

bool IsBuildSiteFree(const CVectorMap& map, CSpatialGrid& grid, const vect2f& position, float radius,
                     CEntity** blocker)
{
    if (blocker)
        *blocker = nullptr;
    const rectf bounds = map.GetBounds();
    if (position.x - radius < bounds.minX || position.x + radius > bounds.maxX ||
        position.y - radius < bounds.minY || position.y + radius > bounds.maxY)
        return false;
    if (map.CircleHitsWall(position, radius) || map.IsInsideWall(position))
        return false;
    // The grid files each building in every cell its circle covers, so the
    // site's own square meets every building whose circle may touch it.
    std::vector<CEntity*> nearby;
    grid.QueryCircle(position, radius, nearby);
    for (CEntity* entity : nearby)
    {
        if (!entity->GetBuilding() || entity->GetIsDead())
            continue;
        const float reach = radius + entity->GetRadius();
        if (entity->DistanceSqTo(position) <= reach * reach)
        {
            if (blocker)
                *blocker = entity;
            return false;
        }
    }
    return true;
}
