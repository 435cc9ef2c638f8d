#pragma once

class CEntityFactory;
class CScriptClassRegistry;
class CScriptEntityTypes;
class CServiceMakers;

// Registers the human side's entity classes (marines, the chopper, buildings,
// crates) with the entity factory. app/ calls it once at start-up, before any
// level is built.
void RegisterHumanClasses(CEntityFactory& factory);
// And its per-level services' makers: the human forces, the campaign's buffs
// and the marine upgrade manager.
void RegisterHumanServices(CServiceMakers& makers);

// Registers the classes of the human side that level scripts see (their Lua classes,
// their casts on CEntity, and the class each entity is pushed as), from the
// folder's one script binding source. RegisterHumanClasses calls it with
// the factory's script classes.
void RegisterHumanScriptClasses(CScriptClassRegistry& classes);
// The entity types of GameWorld:CreateEntity that the folder's classes
// make (RegisterHumanClasses calls it).
void RegisterHumanScriptTypes(CScriptEntityTypes& types);

// The marine upgrade manager's service maker (one manager per level).
void RegisterMarineUpgradeServices(CServiceMakers& makers);

// The bullet's maker: the effects fire alien spikes by the name "CBullet" and
// set them up through IBulletSetup, so the maker leaves the bullet unlaunched.
void RegisterBulletClass(CEntityFactory& factory);

// The human buildings' makers, and their figures for the placement and its
// preview (RegisterBuildingKind).
void RegisterHumanBuildingClasses(CEntityFactory& factory);
