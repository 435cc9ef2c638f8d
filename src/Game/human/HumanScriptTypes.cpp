// The human entity types level scripts create by name.

#include "human/HumanClasses.h"

#include "human/Human.h"
#include "world/ScriptEntityTypes.h"

void RegisterHumanScriptTypes(CScriptEntityTypes& types)
{
    types.Register("Marine",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   { return AddScriptEntity(order, new CHuman(order.world, order.position)); });
    types.Register("AIMarine",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       auto* marine = new CHuman(order.world, order.position);
                       marine->MakeAutoMarine();
                       return AddScriptEntity(order, marine);
                   });
    types.Register("InfestedMarine",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       auto* marine = new CHuman(order.world, order.position);
                       marine->Infest();
                       return AddScriptEntity(order, marine);
                   });
}
