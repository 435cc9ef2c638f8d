/*
 * Defined out of line because the handle template's header only forward-declares CEntity. An
 * entity without a world yields no table.
 */
#include "world/core/EHandle.h"

#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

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
