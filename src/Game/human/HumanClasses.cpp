/*
 * Connects the human side to the engine through two entry points: one fills the entity factory
 * with makers looked up by class name, the other adds the makers of the services a world needs.
 * The entity makers capture nothing and build a new object from the world and position in the
 * spawn request.
 */
#include "human/HumanClasses.h"

#include "human/APCrate.h"
#include "human/AmmoBelt.h"
#include "human/BPCrate.h"
#include "human/CampaignBuffs.h"
#include "human/Grenade.h"
#include "human/Human.h"
#include "human/HumanForces.h"
#include "human/PropCrate.h"
#include "human/UPCrate.h"
#include "human/UpgradeCrate.h"
#include "human/WeaponCrate.h"
#include "world/core/EntityFactory.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"
#include "world/level/ServiceMakers.h"

#include <memory>

void RegisterHumanClasses(CEntityFactory& factory)
{
    RegisterBulletClass(factory);
    RegisterHumanScriptClasses(factory.GetScriptClasses());
    RegisterHumanScriptTypes(factory.GetScriptEntityTypes());

    // The effects' grenade spawners make grenades by this name and launch
    // them through IGrenadeSetup.
    factory.Register("CGrenade", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CGrenade(spawn.world, spawn.position); });

    // The string is the key a spawn request must match, so renaming the class alone changes
    // nothing for callers, while changing the string does.
    factory.Register("CAmmoBelt", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CAmmoBelt(spawn.world, spawn.position); });
    factory.Register("CAPCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CAPCrate(spawn.world, spawn.position); });
    factory.Register("CBPCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CBPCrate(spawn.world, spawn.position); });
    factory.Register("CPropCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CPropCrate(spawn.world, spawn.position); });
    factory.Register("CUpgradeCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CUpgradeCrate(spawn.world, spawn.position); });
    factory.Register("CWeaponCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CWeaponCrate(spawn.world, spawn.position); });
    factory.Register("CUPCrate", [](const EntitySpawn& spawn) -> CEntity*
                     { return new CUPCrate(spawn.world, spawn.position); });

    RegisterMarineClass(factory);
    // Buildings have their own list, where the tech station also reads the spawn's variant.
    RegisterHumanBuildingClasses(factory);
}

void RegisterHumanServices(CServiceMakers& makers)
{
    RegisterMarineUpgradeServices(makers);
    // Captures nothing and works only on the world and services passed in, so one registration can
    // serve more than one world.
    makers.Register(
        [](CGameWorld& world, CWorldServices& services)
        {
            // Stored under the interface type, so users ask for IHumanForces and need not know the
            // concrete class; the unique_ptr hands over ownership.
            services.Emplace<IHumanForces>(std::make_unique<CHumanForces>(world));
            IMissionHost& host = GetMissionHost(world);
            services.Emplace<ICampaignBuffs>(std::make_unique<CCampaignBuffs>(
                host.GetEntityWorld(), host.GetLaunchParams(), host.GetHudLink()));
        });
}
