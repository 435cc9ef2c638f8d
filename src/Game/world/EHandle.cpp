/*
 * Looks up an entity's handle table and key, giving null and 0 for a null entity.
 */
#include "world/EHandle.h"

#include "world/Entity.h"
#include "world/EntityWorld.h"

CEntityHandleTable* GetHandleTableOf(const CEntity* entity)
{
    if (!entity || !entity->GetWorld())
        return nullptr;
    return &entity->GetWorld()->GetEntityHandleTable();
}

int GetHandleKeyOf(const CEntity* entity)
{
    return entity ? entity->GetHandleKey() : 0;
}
