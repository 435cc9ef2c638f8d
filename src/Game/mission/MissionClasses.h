#pragma once

class CEntityFactory;
class CScriptClassRegistry;
class CScriptEntityTypes;
class CServiceMakers;

// Registers the mission rules with the entity factory: the makers of their
// entity classes (capture points, markers, info entities). app/ calls it once
// at start-up, before any level is built.
void RegisterMissionClasses(CEntityFactory& factory);
// And the makers of their per-level services: the end of the mission with
// its point rules; the mutation, statistics, objective and trigger managers.
void RegisterMissionServices(CServiceMakers& makers);

// The mutation manager's service maker (MutationClasses.cpp).
void RegisterMutationServices(CServiceMakers& makers);

// Registers the classes of the mission that level scripts see (their Lua classes,
// their casts on CEntity, and the class each entity is pushed as), from the
// folder's one script binding source. RegisterMissionClasses calls it with
// the factory's script classes.
void RegisterMissionScriptClasses(CScriptClassRegistry& classes);
// The entity types of GameWorld:CreateEntity that the folder's classes
// make (RegisterMissionClasses calls it).
void RegisterMissionScriptTypes(CScriptEntityTypes& types);

// The capture point's entity maker, "CCapturePoint" (CapturePointClasses.cpp).
void RegisterCapturePointClasses(CEntityFactory& factory);
// The statistics manager's service maker (StatClasses.cpp).
void RegisterStatServices(CServiceMakers& makers);
