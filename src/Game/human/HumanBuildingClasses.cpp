// The makers of the human buildings, one per class the level drawings,
// the arranger, the placement and the capture points name.

#include "human/HumanClasses.h"

#include "human/Bunker.h"
#include "human/MediPod.h"
#include "human/MediCenter.h"
#include "human/MineField.h"
#include "human/Mortar.h"
#include "human/PropBuilding.h"
#include "human/RobotPod.h"
#include "human/SiegeGun.h"
#include "human/TechStation.h"
#include "human/TeleBeacon.h"
#include "human/Turret.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/EntityFactory.h"

namespace
{
template <class Building> void RegisterPlaceable(CEntityFactory& factory)
{
    factory.Register(Building::GetKind().className,
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new Building(spawn.world, spawn.position); });
    RegisterBuildingKind(Building::GetKind());
}
} // namespace

void RegisterHumanBuildingClasses(CEntityFactory& factory)
{
    RegisterPlaceable<CTurret>(factory);
    RegisterPlaceable<CMineField>(factory);
    RegisterPlaceable<CMortar>(factory);
    RegisterPlaceable<CMediCenter>(factory);
    RegisterPlaceable<CSiegeGun>(factory);
    RegisterPlaceable<CTeleBeacon>(factory);
    RegisterPlaceable<CMediPod>(factory);
    RegisterPlaceable<CRobotPod>(factory);
    // One maker for every station: the upgrade comes as the variant, and
    // anything but a station upgrade makes nothing.
    factory.Register(CTechStation::GetKind().className,
                     [](const EntitySpawn& spawn) -> CEntity*
                     {
                         if (spawn.variant < CTechStation::kFirstUpgrade || spawn.variant > CTechStation::kLastUpgrade)
                             return nullptr;
                         return new CTechStation(spawn.world, spawn.position, spawn.variant);
                     });
    RegisterBuildingKind(CTechStation::GetKind());
    factory.Register(CPropBuilding::GetKind().className,
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CPropBuilding(spawn.world, spawn.position); });
    factory.Register("CBunker",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CBunker(spawn.world, spawn.position); });
    // The scripts' gun of the aliens' side: neither recycled nor left as a ruin.
    factory.Register("AISiegeGun",
                     [](const EntitySpawn& spawn) -> CEntity*
                     {
                         auto* gun = new CSiegeGun(spawn.world, spawn.position);
                         gun->SetAllowRecycle(false);
                         gun->SetRuinable(false);
                         return gun;
                     });
}
