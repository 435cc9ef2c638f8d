#pragma once

class CEntityFactory;

// Registers the mission rules with the entity factory: the makers of their
// entity classes (capture points, markers, info entities) and of their
// per-level services (the mutation, statistics, objective and trigger
// managers). app/ calls it once at start-up, before any level is built.
void RegisterMissionClasses(CEntityFactory& factory);
