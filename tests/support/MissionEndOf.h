#pragma once

#include "world/EntityWorld.h"
#include "world/MissionEnd.h"

// The world's mission end (the mission's service every level of the game
// has); the world must have one.
IMissionEnd& MissionEndOf(const IEntityWorld& world);
