#pragma once

#include "world/MarineUpgradeId.h"

#include <string>

// One placeable building as the "Place:" actions name it.
struct BuildingKind
{
    const char* key;           // "Turret"; "TechStation:" for every tech station
    const char* className;     // what the entity factory builds
    const char* priceConstant; // its build-point price; null: the upgrade's price
    float footprintRadius;     // clear of walls and buildings by this much
    int requiredUpgrade;       // MU_NONE when none
};

// The building a pending placement key names ("Turret", "TechStation:MU_CHOPPER"
// ...); null for any other text. A tech station's upgrade name is not checked
// here.
const BuildingKind* FindBuildingKind(const std::string& key);
// True for "TechStation:" followed by anything.
bool IsTechStationKey(const std::string& key);
