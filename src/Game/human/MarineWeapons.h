#pragma once

#include "world/core/WeaponType.h"

#include <memory>

class CBaseWeapon;
class CEntity;

// The gun a marine of that class carries: the rifles, the flamethrower, the
// saboteur's silencer, the medic's and officer's launcher, the minigun, and
// the autorifle for any other type. The marine owns it and replaces it when
// its class changes.
std::unique_ptr<CBaseWeapon> CreateMarineWeapon(WeaponType type, CEntity* owner);
