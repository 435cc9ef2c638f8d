/*
 * Ties a slot to its marine by handle key instead of pointer, so each lookup asks the world's
 * handle table again. Respawning stores the new marine's key, which later lookups then follow.
 */
#include "world/contracts/SquadSlot.h"

#include "world/contracts/HumanForces.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/core/EntityHandleTable.h"

SquadSlot::SquadSlot(const CEntity* marine)
{
    if (!marine)
        return;
    marineKey = marine->GetHandleKey();
    // An entity that is not an IMarine leaves the default weapon, though its key and position are
    // still taken.
    if (const IMarine* asMarine = dynamic_cast<const IMarine*>(marine))
        weaponType = asMarine->GetWeaponType();
    lastPos = marine->GetPos();
}

CEntity* SquadSlot::GetMarine(IEntityWorld& world) const
{
    // A marine killed earlier in this step is still the slot's until the
    // step removes the dead.
    CEntity* entity = world.GetEntityHandleTable().Find(marineKey);
    return AsMarine(entity) ? entity : nullptr;
}

CEntity* SquadSlot::RespawnMarine(const vect2f& position, IEntityWorld& world)
{
    IHumanForces* forces = world.GetServices().Find<IHumanForces>();
    if (!forces)
        return nullptr;
    CEntity* marine = forces->CreateMarine(position, weaponType, crateWeapon);
    if (!marine)
        return nullptr;
    // Written only once a marine exists, so a failed attempt leaves the slot waiting.
    marineKey = marine->GetHandleKey();
    respawnPending = 0;
    return marine;
}
