/*
 * Maps a placement key to its row of building data. The returned pointers refer to static
 * constants, so callers may keep them and must not free them.
 */
#include "world/BuildingPlacement.h"

#include "world/HumanForces.h"

namespace
{
const char kTechStationPrefix[] = "TechStation:";

const BuildingKind kBuildings[] = {
    {"Mines", "CMineField", "MinesBPCost", 1.0f, MU_MINES},
    {"Turret", "CTurret", "TurretBPCost", 1.0f, MU_TURRET},
    {"Mortar", "CMortar", "MortarBPCost", 1.0f, MU_MORTAR},
    {"SiegeGun", "CSiegeGun", "SiegeGunBPCost", 2.5f, MU_SIEGEGUN},
    {"TeleBeacon", "CTeleBeacon", "TeleBeaconBPCost", 2.5f, MU_TELEPORT},
    {"ShieldProj", "CMediCenter", "ShieldProjBPCost", 2.0f, MU_MEDICENTER},
    {"RobotPod", "CRobotPod", "RobotPodBPCost", 2.0f, MU_ROBOTPOD},
    {"MediPod", "CMediPod", "MediPodBPCost", 2.0f, MU_NONE},
};
// Any of the research stations; the factory takes the upgrade as its variant.
const BuildingKind kTechStation = {kTechStationPrefix, "CTechStation", nullptr, 4.0f, MU_NONE};
} // namespace

bool IsTechStationKey(const std::string& key)
{
    // The array's size counts its closing null, hence the minus one: 13 - 1 compares 12
    // characters. A shorter key simply compares unequal.
    return key.compare(0, sizeof(kTechStationPrefix) - 1, kTechStationPrefix) == 0;
}

const BuildingKind* FindBuildingKind(const std::string& key)
{
    // Tested apart from the table because the upgrade name after the prefix rules out an exact
    // match.
    if (IsTechStationKey(key))
        return &kTechStation;
    for (const BuildingKind& kind : kBuildings)
        if (key == kind.key)
            return &kind;
    return nullptr;
}
