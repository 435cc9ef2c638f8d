#pragma once

class CEntityFactory;

// Registers the human side with the entity factory: the makers of its entity
// classes (marines, the chopper, buildings, crates) and of its per-level
// services (the human forces and the marine upgrade manager). app/ calls it
// once at start-up, before any level is built.
void RegisterHumanClasses(CEntityFactory& factory);
