#pragma once

#include "world/AttackDirector.h"
#include "world/GameWorld.h"

// The world's attack director (the aliens' service every level of the game
// has); the world must have one.
IAttackDirector& AttackDirectorOf(const CGameWorld& world);
