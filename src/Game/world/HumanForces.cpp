/*
 * Finds the IMarine side of an entity; null for null or non-marines.
 */
#include "world/HumanForces.h"

#include "world/Entity.h"

IMarine* AsMarine(CEntity* entity)
{
    return dynamic_cast<IMarine*>(entity);
}
