#pragma once

class CEntityFactory;
class CScriptClassRegistry;
class CServiceMakers;

// Registers the visual effects with the entity factory: the makers of the
// effect classes that level data names. app/ calls it once at start-up,
// before any level is built.
void RegisterEffectClasses(CEntityFactory& factory);
// And the maker of the per-level effect spawner the world asks for capture
// waves, path lights and after-images.
void RegisterEffectServices(CServiceMakers& makers);

// Registers the classes of the effects that level scripts see (their Lua classes,
// their casts on CEntity, and the class each entity is pushed as), from the
// folder's one script binding source. RegisterEffectClasses calls it with
// the factory's script classes.
void RegisterEffectScriptClasses(CScriptClassRegistry& classes);
