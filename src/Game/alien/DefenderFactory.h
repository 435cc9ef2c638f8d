#pragma once

#include "engine/Vect2f.h"

class CBaseZombie;
class IEntityWorld;

// The defenders of hives, spawn nodes and dummy targets: the kind follows
// the first active defence mutation (spitters, then brutes, then suicide
// aliens; plain aliens without one). The defender is on the team, faces the
// angle (degrees), watches the defenders' wider ring and is added to the
// world; the caller gives it somewhere to go. Main thread.
CBaseZombie* SpawnDefensiveAlien(IEntityWorld& world, int team, const vect2f& position, float angle);

// What one defender of that kind costs against a plain alien's 1: spawners
// pay this times their unit cost, so brutes come a third as often.
float GetDefensiveSpawnCostFactor(IEntityWorld& world);
