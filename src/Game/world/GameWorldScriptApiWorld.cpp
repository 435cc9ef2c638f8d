// The methods a level script calls on "GameWorld". Kept apart from the rest of
// the script API so that the world's many bindings compile in parallel with it.

#include "world/GameWorld.h"
#include "world/GameWorldScriptClasses.h"

#include <luabind/luabind.hpp>

luabind::scope ScriptClassGameWorld()
{
    using namespace luabind;
    return class_<CGameWorld>("CGameWorld")
        .def("LoadAdditionalLUAFile", &CGameWorld::LoadAdditionalLUAFile)
        .def("GetIsGameOver", &CGameWorld::GetIsGameOver)
        .def("GetGameTime", &CGameWorld::GetGameTime);
}
