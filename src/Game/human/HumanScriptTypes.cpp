// The human entity types level scripts create by name.

#include "human/HumanClasses.h"

#include "human/APCrate.h"
#include "human/BPCrate.h"
#include "human/Human.h"
#include "human/MediPod.h"
#include "human/PropBuilding.h"
#include "human/PropCrate.h"
#include "human/SiegeGun.h"
#include "human/Turret.h"
#include "world/core/ScriptEntityTypes.h"

void RegisterHumanScriptTypes(CScriptEntityTypes& types)
{
    types.Register("BPCrate", &MakeScriptEntity<CBPCrate>);
    types.Register("AmmoCrate", &MakeScriptEntity<CAPCrate>);
    types.Register("PropCrate", &MakeScriptEntity<CPropCrate>);
    types.Register("PropBuilding", &MakeScriptEntity<CPropBuilding>);
    // A level's medical pod stands finished from the start, is named even
    // with an empty name, and goes for good when destroyed.
    types.Register("MediCrate",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       auto* pod = new CMediPod(order.world, order.position);
                       pod->SetAllowRecycle(false);
                       pod->SetRuinable(false);
                       pod->CompleteBuilding();
                       pod->SetName(order.name);
                       return AddScriptEntity(order, pod);
                   });
    // Missions drop turrets in as defences already standing: the script gets
    // nothing back, as the trigger procedure that makes them does.
    types.Register("Turret",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       auto* turret = new CTurret(order.world, order.position);
                       turret->CompleteBuilding();
                       AddScriptEntity(order, turret);
                       return nullptr;
                   });
    // A mission's own gun: the player may neither recycle it for points nor
    // rebuild it from a ruin.
    types.Register("AISiegeGun",
                   [](const ScriptEntityOrder& order) -> CEntity*
                   {
                       auto* gun = new CSiegeGun(order.world, order.position);
                       gun->SetAllowRecycle(false);
                       gun->SetRuinable(false);
                       return AddScriptEntity(order, gun);
                   });
    types.Register("Marine", &MakeScriptEntity<CHuman>);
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
