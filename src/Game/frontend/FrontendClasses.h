#pragma once

class CEntityFactory;

// Registers the front end's per-level services with the entity factory: the
// dialogue manager of the level's HUD and the scoreboard that follows a
// mission. app/ calls it once at start-up, before any level is built.
void RegisterFrontendClasses(CEntityFactory& factory);
