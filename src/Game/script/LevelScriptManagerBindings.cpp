// The luabind class registrations of the level script state. luabind's class
// machinery is slow and memory-hungry to compile, so it lives in this one file.

#include "engine/Vect2f.h"
#include "script/LevelScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
#include <ostream>

// What tostring shows of a vector in a script: "vect2f(x, y)" in the
// stream's six-digit form.
std::ostream& operator<<(std::ostream& out, const vect2f& v)
{
    return out << "vect2f(" << v.x << ", " << v.y << ")";
}

void LevelScriptManager::RegisterBindings()
{
    using namespace luabind;
    module(m_state)[
        // Positions of events and of the level's debug call. A value class:
        // Lua holds copies.
        class_<vect2f>("vect2f")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def(constructor<const vect2f&>())
            .def_readwrite("x", &vect2f::x)
            .def_readwrite("y", &vect2f::y)
            .def("Set", &vect2f::Set)
            .def("Length", &vect2f::Length)
            .def("LengthSq", &vect2f::LengthSq)
            .def("Dot", &vect2f::Dot)
            .def("Perp", &vect2f::Perp)
            .def("Floor", &vect2f::Floor)
            .def(const_self == const_self)
            .def(const_self + const_self)
            .def(const_self - const_self)
            .def(const_self * float())
            .def(const_self / float())
            .def(tostring(const_self)),

        class_<LevelScriptManager>("LevelScriptManager")
            .def("SubscribeToEvent", &LevelScriptManager::SubscribeToEvent)
            .def("UnsubscribeEvent", &LevelScriptManager::UnsubscribeEvent)
            .def("SetUpdateCallback", &LevelScriptManager::SetUpdateCallback)
            .def("RemoveUpdateCallback", &LevelScriptManager::RemoveUpdateCallback)
            .def("DoDelayedCall", &LevelScriptManager::DoDelayedCall)
            .def("DoImmideateLoopedCall", &LevelScriptManager::DoImmideateLoopedCall)
            .def("TerminateScript", &LevelScriptManager::TerminateScript)];
}
