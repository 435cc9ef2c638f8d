#pragma once

class CEntityFactory;
class CScriptClassRegistry;
class CScriptEntityTypes;
class CServiceMakers;

// Registers the aliens with the entity factory: the makers of their entity
// classes (creatures, hives, towers, spawners). app/ calls it once at
// start-up, before any level is built.
void RegisterAlienClasses(CEntityFactory& factory);
// And the maker of their per-level attack director.
void RegisterAlienServices(CServiceMakers& makers);

// Registers the classes of the aliens that level scripts see (their Lua classes,
// their casts on CEntity, and the class each entity is pushed as), from the
// folder's one script binding source. RegisterAlienClasses calls it with
// the factory's script classes.
void RegisterAlienScriptClasses(CScriptClassRegistry& classes);
// The entity types of GameWorld:CreateEntity that the folder's classes
// make (RegisterAlienClasses calls it).
void RegisterAlienScriptTypes(CScriptEntityTypes& types);

// The bone walls' maker ("CBulwark").
void RegisterBulwarkClasses(CEntityFactory& factory);

// The mobile aliens' makers ("CZombie", "CBruteZombie", "CSpitter",
// "CSuicideZombie", "CSandKing").
void RegisterCreatureClasses(CEntityFactory& factory);

// The aliens' structures' makers ("CHive", the towers, eggs, mines and the
// dummy target).
void RegisterStructureClasses(CEntityFactory& factory);
