/*
 * Turns an entity pointer into its marine interface.
 */
#include "world/contracts/HumanForces.h"

#include "world/core/Entity.h"

IMarine* AsMarine(CEntity* entity)
{
    // A cross-cast: CEntity must be complete here, hence Entity.h.
    return dynamic_cast<IMarine*>(entity);
}
