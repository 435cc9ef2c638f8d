#pragma once

class CEntityFactory;

// Every subsystem folder above the world registers its entity classes and its
// per-level services with the factory, in the layer order: effects, human
// forces, aliens, mission rules, front end. Called once at start-up.
void RegisterGameClasses(CEntityFactory& factory);
