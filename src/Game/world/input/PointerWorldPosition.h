#pragma once

#include "engine/Vect2f.h"

// Where the player's pointer stands on the map, as the level's mouse handling
// last stored it. The player input implements it; whatever follows the
// pointer in the level reads it. Main thread.
class IPointerWorldPosition
{
public:
    virtual ~IPointerWorldPosition() = default;
    // World units.
    virtual vect2f GetMouseWorldPosition() const = 0;
};
