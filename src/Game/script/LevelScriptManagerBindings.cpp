// The luabind class registrations of the level script state. luabind's class
// machinery is slow and memory-hungry to compile, so it lives in this one file.

#include "script/LevelScriptManager.h"

#include <luabind/luabind.hpp>

void LevelScriptManager::RegisterBindings()
{
    using namespace luabind;
    module(m_state)[class_<LevelScriptManager>("LevelScriptManager")
                        .def("SubscribeToEvent", &LevelScriptManager::SubscribeToEvent)
                        .def("UnsubscribeEvent", &LevelScriptManager::UnsubscribeEvent)
                        .def("SetUpdateCallback", &LevelScriptManager::SetUpdateCallback)
                        .def("RemoveUpdateCallback", &LevelScriptManager::RemoveUpdateCallback)
                        .def("DoDelayedCall", &LevelScriptManager::DoDelayedCall)
                        .def("DoImmideateLoopedCall", &LevelScriptManager::DoImmideateLoopedCall)
                        .def("TerminateScript", &LevelScriptManager::TerminateScript)];
}
