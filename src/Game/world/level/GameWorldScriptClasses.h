// The luabind class registrations of the level script API, one function per
// group so that each group compiles in its own source file: luabind's class
// machinery is slow to compile, and a single file holding the whole API would
// dominate the build.
#pragma once

// Entity pointers cross into Lua only as handle-checked references: every file
// that binds them must see the same conversion.
#include "world/core/ScriptEntityRef.h"

class CScriptClassRegistry;
struct lua_State;

namespace luabind
{
struct scope;
}

// The "CGameWorld" class: the methods a level script calls on "GameWorld".
luabind::scope ScriptClassGameWorld();

// --- the level script's own classes (GameWorldScriptApiEntities.cpp) ---------
// "DisplayedTextHandle": a script's hold on a tutorial text it showed.
luabind::scope ScriptClassDisplayedTextHandle();
// Registers "EHandle", "CEntity" with the casts of every registered entity
// class, those classes (each with the single Lua base CEntity), the function
// "GetPlayerTeam", and the enumeration classes "Entity_TeamId",
// "EntityArranger_EBType", "PHSpawnType", "ChopperOrder", "WeaponType" and
// "ICommandable". The state remembers the registry, which must outlive it:
// PushScriptEntity picks each entity's class from it.
void RegisterScriptClassesEntities(lua_State* L, const CScriptClassRegistry& classes);
