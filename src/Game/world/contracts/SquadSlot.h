#pragma once

#include "engine/Vect2f.h"
#include "world/core/WeaponType.h"

class CEntity;
class IEntityWorld;

// One marine the player owns, whether it lives, waits to respawn or is still
// arriving. The world keeps them in order of creation; the HUD's marine tabs
// are numbered after them from 1.
struct SquadSlot
{
    static constexpr int kDefaultRespawnMs = 25000;

    // An empty slot: no marine, the auto-rifle, at the origin.
    SquadSlot() = default;
    // A slot for the marine (an IMarine): its key, weapon and position.
    explicit SquadSlot(const CEntity* marine);

    // The slot's marine while the world has it (a marine killed this step
    // too, until the step removes the dead), or null.
    CEntity* GetMarine(IEntityWorld& world) const;
    // A new marine of the slot's weapon at the position (not yet in the
    // world: the caller adds it and gives its first order); the slot takes
    // its key and stops waiting. Null when the world cannot make marines.
    CEntity* RespawnMarine(const vect2f& position, IEntityWorld& world);

    int marineKey = 0; // handle-table key of the marine; 0 for none
    int weaponType = WT_AUTORIFLE;
    bool crateWeapon = false; // the weapon came from a weapon crate
    vect2f lastPos;           // where the marine was last seen alive
    int respawnDelay = kDefaultRespawnMs;
    int respawnCountdown = kDefaultRespawnMs;
    int respawnPending = 0; // the slot waits for its marine
};
