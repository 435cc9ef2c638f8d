// The makers of the human buildings, one per class the level drawings,
// the arranger, the placement and the capture points name.

#include "human/HumanClasses.h"

#include "human/Turret.h"
#include "world/BuildingPlacement.h"
#include "world/EntityFactory.h"

void RegisterHumanBuildingClasses(CEntityFactory& factory)
{
    factory.Register("CTurret",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CTurret(spawn.world, spawn.position); });
    RegisterBuildingKind(CTurret::GetKind());
}
