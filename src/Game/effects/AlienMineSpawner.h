#pragma once

#include "engine/Vect2f.h"

class CEntity;
class IEntityWorld;

// An alien mine raised at a point with its spawn sound ("AlienMineSpawned"),
// unless a mine already stands strictly closer than the radius (a radius of
// 0 or below never checks). The mine is built by class name through the
// world's entity factory ("CZombieMine"), added to the world (the spatial
// grid takes it at the next step's refill, so a later step's call finds it
// there) and listed under ER_ALIEN_MINE. Null when blocked or when the class
// is not available (logged). Main thread.
//
// (The bone bulwark's twin of it, SpawnBulwark, lives with the bulwark.)
CEntity* SpawnAlienMine(IEntityWorld& world, const vect2f& position, float radius);
