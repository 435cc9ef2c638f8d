#pragma once

// How entities reach a level script. The world owns its entities and deletes
// them between steps, while a script may keep any value it was given for as
// long as it likes. So Lua never holds a bare entity pointer: every entity it
// receives sits in a ScriptEntityRef, which remembers the entity's handle and
// asks the handle table again on every use. A script that uses an entity the
// world has removed gets a Lua error instead of a freed object.
//
// Include this header in every file that binds functions taking or returning
// entity pointers (GameWorldScriptClasses.h does): the converter below must be
// the one every binding of the program sees.

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <luabind/detail/policy.hpp>

#include <stdexcept>
#include <type_traits>

struct lua_State;

// The message a script sees when it uses a removed entity.
extern const char* const kScriptEntityGoneMessage;

template <class T> class ScriptEntityRef
{
public:
    using element_type = T;

    explicit ScriptEntityRef(T* entity) : m_handle(entity), m_entity(entity) {}

    // The entity while the world still holds it, else null.
    T* GetIfAlive() const
    {
        const CEntity* live = m_handle.GetPtr();
        return live && live == m_entity ? m_entity : nullptr;
    }

private:
    EHandle<CEntity> m_handle;
    T* m_entity;
};

// luabind reaches the object through this on every call; the exception
// becomes the script's error (luabind turns C++ exceptions into Lua errors).
template <class T> T* get_pointer(const ScriptEntityRef<T>& ref)
{
    T* entity = ref.GetIfAlive();
    if (!entity)
        throw std::runtime_error(kScriptEntityGoneMessage);
    return entity;
}

// Pushes an entity as its most derived class known to the script API: nil for
// null, otherwise a ScriptEntityRef. Defined beside the entity classes'
// bindings.
void PushScriptEntity(lua_State* L, CEntity* entity);

namespace luabind
{
// Entity pointers in and out of every binding: out through PushScriptEntity;
// in as luabind's own pointer conversion, which reaches the entity through
// get_pointer above (nil gives a null pointer).
template <class T>
struct default_converter<T*, typename std::enable_if<std::is_base_of<CEntity, T>::value>::type>
{
    typedef default_converter type;
    typedef boost::mpl::false_ is_native;

    void* result = nullptr;

    int consumed_args() const { return 1; }

    void apply(lua_State* L, T* entity) { PushScriptEntity(L, entity); }

    T* apply(lua_State*, detail::by_pointer<T>, int) { return static_cast<T*>(result); }

    int match(lua_State* L, detail::by_pointer<T>, int index)
    {
        if (lua_isnil(L, index))
            return 0;
        detail::object_rep* object = detail::get_instance(L, index);
        if (!object || object->is_const())
            return -1;
        const std::pair<void*, int> found = object->get_instance(detail::registered_class<T>::id);
        result = found.first;
        return found.second;
    }

    void converter_postcall(lua_State*, detail::by_pointer<T>, int) {}
};

// The same for a pointer held const, as luabind::object assignment passes it.
template <class T>
struct default_converter<T* const, typename std::enable_if<std::is_base_of<CEntity, T>::value>::type>
    : default_converter<T*>
{
};
template <class T>
struct default_converter<T* const&, typename std::enable_if<std::is_base_of<CEntity, T>::value>::type>
    : default_converter<T*>
{
};
} // namespace luabind
