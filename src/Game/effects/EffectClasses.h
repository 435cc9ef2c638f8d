#pragma once

class CEntityFactory;

// Registers the visual effects with the entity factory: the makers of the
// effect classes that level data names and the per-level effect spawner the
// world asks for capture waves, path lights and after-images. app/ calls it
// once at start-up, before any level is built.
void RegisterEffectClasses(CEntityFactory& factory);
