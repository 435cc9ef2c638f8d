#pragma once

#include "world/contracts/AttackDirector.h"
#include "world/core/EntityWorld.h"

// The world's attack director (the aliens' service every level of the game
// has); the world must have one.
IAttackDirector& AttackDirectorOf(const IEntityWorld& world);
