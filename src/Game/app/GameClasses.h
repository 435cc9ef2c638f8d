#pragma once

class CEntityFactory;
class CServiceMakers;

// Every subsystem folder above the world registers its entity classes with
// the factory and its per-level services' makers with the level's, in the
// layer order: effects, human forces, aliens, mission rules, front end.
// Called once at start-up.
void RegisterGameClasses(CEntityFactory& factory, CServiceMakers& makers);
