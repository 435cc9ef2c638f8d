// The Lua objects through which a level script reaches its world and map:
// the globals "GameWorld" and "MapGeometry". luabind's class machinery is slow
// to compile, so the bindings are spread over a few files, each group behind
// one function of GameWorldScriptClasses.h.

#include "world/GameWorld.h"
#include "world/GameWorldScriptClasses.h"

#include "engine/Log.h"
#include "map/VectorMap.h"
#include "script/LevelScriptManager.h"

#include <luabind/luabind.hpp>

namespace
{
// A file named by a level script lives beside the level file: the aliased
// folder of the level file followed by the name.
std::string BesideLevelFile(const CGameWorld& world, const std::string& name)
{
    const std::string level = world.GetLevelFile();
    std::string::size_type end = level.find_last_of("/\\");
    if (end == std::string::npos)
        end = level.find(':');
    const std::string folder = end == std::string::npos ? std::string() : level.substr(0, end + 1);
    return folder + name;
}

void MapLoadSVG(CVectorMap& map, const std::string& name)
{
    CGameWorld* world = map.GetWorld();
    if (!world)
        return;
    map.ImportSvgLevel(BesideLevelFile(*world, name));
    world->RebuildSpatialGrid();
}

void MapRandomize(CVectorMap& map, float size)
{
    map.Randomize(size, 1.0f);
    if (CGameWorld* world = map.GetWorld())
        world->RebuildSpatialGrid();
}

void MapRandomizeWith(CVectorMap& map, float size, float t)
{
    map.Randomize(size, t);
    if (CGameWorld* world = map.GetWorld())
        world->RebuildSpatialGrid();
}
} // namespace

void CGameWorld::RegisterScriptApi(LevelScriptManager& manager)
{
    lua_State* L = manager.GetState();
    if (!L)
        return;
    using namespace luabind;
    module(L)[ScriptClassGameWorld(), class_<CVectorMap>("CVectorMap")
                                          .def("LoadSVG", &MapLoadSVG)
                                          .def("Randomize", &MapRandomize)
                                          .def("Randomize", &MapRandomizeWith)];
    globals(L)["GameWorld"] = this;
    globals(L)["MapGeometry"] = m_vectorMap.get();
}
