#pragma once

class CServiceMakers;

// Registers the makers of the front end's per-level services: the dialogue
// manager of the level's HUD and the scoreboard that follows a mission. app/
// calls it once at start-up, before any level is built.
void RegisterFrontendServices(CServiceMakers& makers);
