#pragma once

#include "engine/Vect2f.h"
#include "world/WeaponType.h"

// One marine the player owns, whether it lives, waits to respawn or is still
// arriving. The world keeps them in order of creation; the HUD's marine tabs
// are numbered after them from 1.
struct SquadSlot
{
    static constexpr int kDefaultRespawnMs = 25000;

    int marineKey = 0; // handle-table key of the marine; 0 for none
    int weaponType = WT_AUTORIFLE;
    bool crateWeapon = false; // the weapon came from a weapon crate
    vect2f lastPos;           // where the marine was last seen alive
    int respawnDelay = kDefaultRespawnMs;
    int respawnCountdown = kDefaultRespawnMs;
    int respawnPending = 0; // the slot waits for its marine
};
