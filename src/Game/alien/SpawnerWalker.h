#pragma once

class CBaseZombie;
class IEntityWorld;

// What every walking spawner shares (a tower's, a necronode's, a
// hardpoint's): heavy, drawn over the ground units, slowly poisoned, open to
// grenades, worth a marine's attention, and shown to the player as a danger
// with its pointer. Its hit points, speed, reach and attack stay its own.
// Call from the walker's constructor; world may be null in tests.
void SetUpSpawnerWalker(CBaseZombie& walker, IEntityWorld* world, const char* animationSet);
// The damage a walking spawner takes from a hit of that type: flame barely
// singes it, grenades tear it apart, poison bites a little less.
int ScaleSpawnerWalkerDamage(int amount, int type);
