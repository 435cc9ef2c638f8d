#pragma once

#include <vector>

class CEntity;
struct lua_State;

namespace luabind
{
struct scope;
}

// One entity class that level scripts see: its Lua class (with the single Lua
// base CEntity), the cast method scripts call on any entity to reach it, and
// what the script API needs to hand an entity of the class to Lua. Made by
// MakeScriptEntityClass<T> (world/core/ScriptClassBinding.h) in the binding source
// of the folder that owns the class.
//
// The names must have static storage (string literals): the binding library
// keeps the pointers for as long as a script state lives.
struct ScriptEntityClass
{
    const char* name = nullptr;
    // The method on CEntity that casts to the class ("ToCHuman"); null for a
    // class that scripts only receive (effects, choppers).
    const char* castName = nullptr;

    // The entity when it is one of the class, else null (also for null).
    CEntity* (*cast)(CEntity*) = nullptr;
    // Pushes an entity that cast accepted as a Lua object of the class.
    void (*push)(lua_State*, CEntity*) = nullptr;
    // The luabind registration of the class and its methods, under the name.
    luabind::scope (*bind)(const char* name) = nullptr;

    // How the registry learns which classes derive from which without an
    // entity at hand: the first throws a null pointer of the class, the
    // second tells whether a handler for its own class's pointer catches what
    // the given thrower throws, which holds exactly when the thrower's class
    // is the class itself or derives from it publicly.
    void (*throwPointer)() = nullptr;
    bool (*catchesPointerOf)(void (*thrower)()) = nullptr;
};

// The entity classes of the level script API. Each subsystem folder above the
// world registers the classes it owns at start-up (RegisterHumanClasses and
// its siblings, through the entity factory that holds this registry); the
// world binds them into every level script state it makes, and the script
// API pushes each entity as the first class in GetClasses() it is one of.
//
// That order is fixed by the classes alone, never by the order in which the
// folders registered them: a class that derives from another registered class
// comes before it, so an entity of a kind registered nowhere (a mortar, say)
// arrives as the more derived of the registered classes it is one of; classes
// that do not derive from one another come in name order. (An entity whose
// own type is registered arrives as that class in any case: the binding
// library looks its type up first.)
//
// Registration happens at start-up on the main thread, before any script
// state is made; lookups come from the script API on the main thread. No lock.
class CScriptClassRegistry
{
public:
    // False (logged) for an entry missing a name or a function, a name or cast
    // name already taken, "CEntity" itself, or a class already registered
    // under another name: two folders binding one class is a fault to see at
    // once.
    bool Register(const ScriptEntityClass& entry);
    // Tests that registered classes of their own take them out again.
    void Unregister(const char* name);

    // Most derived first, then by name.
    const std::vector<ScriptEntityClass>& GetClasses() const { return m_classes; }
    // The class the entity is pushed as: the first in GetClasses() that it is
    // one of; null for a null entity or one of no registered class (it is
    // pushed as a plain CEntity).
    const ScriptEntityClass* FindClassOf(CEntity* entity) const;

private:
    void Order();

    std::vector<ScriptEntityClass> m_classes;
};
