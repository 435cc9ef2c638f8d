#pragma once

// What a folder's script binding source needs to give level scripts one of
// its entity classes. Include it only there: it brings in luabind's class
// machinery, which is slow to compile (one binding source per folder).
//
// A folder registers each class it owns in its Register...ScriptClasses:
//
//   luabind::scope BindHive(const char* name)
//   {
//       return ScriptEntityClassBinding<CHive>(name).def("SetGrowth", &CHive::SetGrowth);
//   }
//
//   void RegisterAlienScriptClasses(CScriptClassRegistry& classes)
//   {
//       classes.Register(MakeScriptEntityClass<CHive>("CHive", "ToCHive", &BindHive));
//   }
//
// A class without methods of its own leaves out the binding function.

#include "world/core/Entity.h"
#include "world/core/ScriptClassRegistry.h"
#include "world/core/ScriptEntityRef.h"

#include <luabind/luabind.hpp>

#include <type_traits>

// Pushes the entity as a Lua object of class T, behind its checked reference.
template <class T> void PushScriptEntityAs(lua_State* L, T* entity)
{
    luabind::detail::make_instance(L, ScriptEntityRef<T>(entity));
}

// The Lua class of an entity class: every one has the single Lua base
// CEntity, never another entity class, whatever its C++ bases are.
template <class T> luabind::class_<T, luabind::bases<CEntity>> ScriptEntityClassBinding(const char* name)
{
    return luabind::class_<T, luabind::bases<CEntity>>(name);
}

namespace script_binding
{
template <class T> CEntity* ScriptCastTo(CEntity* entity)
{
    return dynamic_cast<T*>(entity);
}

template <class T> void PushScriptEntityAsChecked(lua_State* L, CEntity* entity)
{
    PushScriptEntityAs<T>(L, dynamic_cast<T*>(entity));
}

template <class T> luabind::scope BindPlainScriptEntityClass(const char* name)
{
    return ScriptEntityClassBinding<T>(name);
}

template <class T> [[noreturn]] void ThrowScriptClassPointer()
{
    throw static_cast<T*>(nullptr);
}

template <class T> bool CatchesScriptClassPointer(void (*thrower)())
{
    try
    {
        thrower();
    }
    catch (T*)
    {
        return true;
    }
    catch (...)
    {
    }
    return false;
}
} // namespace script_binding

// The registry entry of class T under the Lua name, with its cast method (null
// for none) and its binding (by default the class without methods of its own).
// Names must be string literals: see ScriptEntityClass.
template <class T>
ScriptEntityClass
MakeScriptEntityClass(const char* name, const char* castName,
                      luabind::scope (*bind)(const char*) = &script_binding::BindPlainScriptEntityClass<T>)
{
    static_assert(std::is_base_of<CEntity, T>::value, "a script entity class derives from CEntity");
    ScriptEntityClass entry;
    entry.name = name;
    entry.castName = castName;
    entry.cast = &script_binding::ScriptCastTo<T>;
    entry.push = &script_binding::PushScriptEntityAsChecked<T>;
    entry.bind = bind;
    entry.throwPointer = &script_binding::ThrowScriptClassPointer<T>;
    entry.catchesPointerOf = &script_binding::CatchesScriptClassPointer<T>;
    return entry;
}
