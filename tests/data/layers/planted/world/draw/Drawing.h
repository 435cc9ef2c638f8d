#pragma once
// Planted: the drawing reaches up to the level.
#include "world/level/GameWorld.h"
