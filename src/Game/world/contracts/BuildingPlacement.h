#pragma once

#include "world/core/MarineUpgradeId.h"

#include <string>

// One placeable building as the "Place:" actions name it, with the figures
// its class offers the placement and its preview.
struct BuildingKind
{
    const char* key;           // "Turret"; "TechStation:" for every tech station
    const char* className;     // what the entity factory builds
    const char* priceConstant; // its build-point price; null: the upgrade's price
    float footprintRadius;     // clear of walls and buildings by this much
    int requiredUpgrade;       // MU_NONE when none
    const char* sprite;        // the preview shows this name + "Blueprint"
    float range;               // the preview's range circle; 0 for none
    float minimumRange;        // the preview's inner circle; 0 for none
};

// The building a pending placement key names ("Turret", "TechStation:MU_CHOPPER"
// ...); null for any other text. A tech station's upgrade name is not checked
// here.
const BuildingKind* FindBuildingKind(const std::string& key);
// True for "TechStation:" followed by anything.
bool IsTechStationKey(const std::string& key);
// A building class offers its figures under its key (the human side's
// registration, at start-up; main thread). The kind must outlive the program;
// a key registered again takes the newer kind.
void RegisterBuildingKind(const BuildingKind& kind);

class CEntity;
class CSpatialGrid;
class CVectorMap;
struct vect2f;

// Whether a building of the radius may stand at the position: its circle lies
// on the map, touches no wall, its centre is not inside one, and no live
// building's circle overlaps it. The first such building is written to the
// blocker (null first). The placement and its preview ask the same.
bool IsBuildSiteFree(const CVectorMap& map, CSpatialGrid& grid, const vect2f& position, float radius,
                     CEntity** blocker);
