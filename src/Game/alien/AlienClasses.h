#pragma once

class CEntityFactory;

// Registers the aliens with the entity factory: the makers of their entity
// classes (creatures, hives, towers, spawners). app/ calls it once at
// start-up, before any level is built.
void RegisterAlienClasses(CEntityFactory& factory);
