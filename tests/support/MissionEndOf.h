#pragma once

#include "world/contracts/MissionEnd.h"
#include "world/core/EntityWorld.h"

// The world's mission end (the mission's service every level of the game
// has); the world must have one.
IMissionEnd& MissionEndOf(const IEntityWorld& world);
