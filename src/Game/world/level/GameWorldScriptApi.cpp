// The frame of a level script's API: what a fresh script state gets, in
// order, and the map-generation objects "MapGeometry" and "MapEntities" that a
// level's MapGenScript builds its map with. luabind's class machinery is slow
// to compile, so the bindings are spread over a few files, each group behind
// one function of GameWorldScriptClasses.h or ScriptValueBindings.h.

#include "world/level/GameWorld.h"
#include "world/level/GameWorldScriptClasses.h"

#include "engine/GameStateHost.h"
#include "engine/LuaTable.h"
#include "engine/Log.h"
#include "engine/ScriptBudget.h"
#include "map/MapOwner.h"
#include "map/VectorMap.h"
#include "platform/SteamAchievements.h"
#include "script/LevelScriptManager.h"
#include "script/ScriptLibraries.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptValueBindings.h"
#include "world/arranger/EntityArranger.h"
#include "world/core/EntityFactory.h"
#include "world/script/ScriptFileRule.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
// --- Include ------------------------------------------------------------------------

// The level state's "Include": the shared one, for allowed names only. The
// world is the closure's upvalue; its level file is read at each call, as it
// is set once the script state exists.
int LuaLevelInclude(lua_State* L)
{
    const auto* world = static_cast<const CGameWorld*>(lua_touserdata(L, lua_upvalueindex(1)));
    const bool named = lua_gettop(L) == 1 && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER);
    // A bad argument gets the shared function's own message.
    if (named && world && !IsScriptFileAllowed(world->GetLevelFile(), lua_tostring(L, 1)))
        return luaL_error(L, "Include: \"%s\" is neither game data nor beside the level; not run",
                          lua_tostring(L, 1));
    return LuaInclude(L);
}

// --- MapGeometry ------------------------------------------------------------------

void MapLoadSVG(CVectorMap& map, const std::string& name)
{
    IMapOwner* owner = map.GetOwner();
    // A script past its budget is being stopped: no more imports for it.
    if (!owner || CScriptBudget::RunningScriptSpent())
        return;
    // The same rule as the level objects' drawings: a level reads its own
    // folder and nothing else.
    std::string path;
    if (!CEntityArranger::NameBesideLevel(owner->GetLevelFile(), name, path))
    {
        CLog::GetInstance().Printf("MapGeometry:LoadSVG: \"%s\" is not a file beside the level; refused",
                                   name.c_str());
        owner->ReportInitFailure();
        return;
    }
    // A drawing whose floor the map refuses (unreadable, too large, every
    // outline dropped for having no area or corners that are no numbers, no
    // navigation) would leave an empty map to play on: the level ends here,
    // with the map's own line in the log saying why.
    const bool imported = map.ImportSvgLevel(path);
    owner->RebuildSpatialGrid();
    if (!imported || map.GetPolygons().empty())
    {
        CLog::GetInstance().Printf("MapGeometry:LoadSVG: the level drawing \"%s\" gives no map to play on; "
                                   "the level ends",
                                   path.c_str());
        owner->ReportInitFailure();
    }
}

void MapRandomizeWith(CVectorMap& map, float amount, float second)
{
    if (CScriptBudget::RunningScriptSpent())
        return;
    map.Randomize(amount, second);
    if (IMapOwner* owner = map.GetOwner())
        owner->RebuildSpatialGrid();
}

void MapRandomize(CVectorMap& map, float amount)
{
    MapRandomizeWith(map, amount, 1.0f);
}

// --- MapEntities -----------------------------------------------------------------

// Read as the level's "Parameters" are: every entry with a string key, a
// number as text, a boolean as "true" or "false", any other value as the empty
// text; entries with other keys are skipped, and a value that is not a table
// changes nothing.
void ArrangerSetParameters(CEntityArranger& arranger, const luabind::object& table)
{
    LuaTableToStringMap(arranger.GetParams(), table);
}

void ArrangerSetParam(CEntityArranger& arranger, const std::string& name, const luabind::object& value)
{
    // Only numbers and strings: a boolean here has never meant anything.
    switch (luabind::type(value))
    {
    case LUA_TNUMBER:
        arranger.SetParam(name, luabind::object_cast<double>(value));
        break;
    case LUA_TSTRING:
        arranger.SetParam(name, luabind::object_cast<std::string>(value));
        break;
    default:
        break;
    }
}

void ArrangerPlaceEnemyStructures(CEntityArranger& arranger, float power, const luabind::object& structures)
{
    switch (luabind::type(structures))
    {
    case LUA_TNUMBER:
        arranger.PlaceEnemyStuctures(power, luabind::object_cast<double>(structures));
        break;
    case LUA_TTABLE:
    {
        lua_State* L = structures.interpreter();
        std::vector<int> types;
        for (int i = 1;; ++i)
        {
            const luabind::object entry = structures[i];
            if (luabind::type(entry) == LUA_TNIL)
                break;
            // Each taken as an integer the way Lua converts: a numeric text
            // is its number, anything else that is no number 0.
            entry.push(L);
            const double number = lua_tonumber(L, -1);
            lua_pop(L, 1);
            types.push_back(ScriptInteger(number));
        }
        arranger.PlaceEnemyStuctures(power, types);
        break;
    }
    default:
        // Neither form: nothing is queued.
        break;
    }
}

luabind::scope ScriptClassVectorMap()
{
    using namespace luabind;
    return class_<CVectorMap>("CVectorMap")
        .def("LoadSVG", &MapLoadSVG)
        .def("Randomize", &MapRandomize)
        .def("Randomize", &MapRandomizeWith);
}

luabind::scope ScriptClassEntityArranger()
{
    using namespace luabind;
    using A = CEntityArranger;
    return class_<A>("CEntityArranger")
        .def("LoadSVG", &A::LoadSVG)
        .def("SetParameters", &ArrangerSetParameters)
        .def("SetParam", &ArrangerSetParam)
        .def("GenerateLocations", &A::GenerateLocations)
        .def("GetRandomPlacementArea", &A::GetRandomPlacementArea)
        .def("GetLockedPoint", &A::GetLockedPoint)
        .def("GetLandingArea", &A::GetLandingArea)
        .def("PlaceLandingArea", &A::PlaceLandingArea)
        .def("PlaceCapPoint", &ScriptIntegers<&A::PlaceCapPoint>::Call)
        .def("PlaceAPCrate", &A::PlaceAPCrate)
        .def("PlaceBPCrate", &A::PlaceBPCrate)
        .def("PlaceEnemyStuctures", &ArrangerPlaceEnemyStructures)
        .def("FinalizePlacement", &A::FinalizePlacement);
}
} // namespace

void CGameWorld::RegisterScriptApi(LevelScriptManager& manager)
{
    lua_State* L = manager.GetState();
    if (!L)
        return;
    using namespace luabind;
    OpenLevelScriptLibraries(L);
    module(L)[ScriptRandomFunctions()];
    RegisterLogAndInclude(L);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, LuaLevelInclude, 1);
    lua_setglobal(L, "Include");

    module(L)[ScriptClassDisplayedTextHandle(), ScriptClassGameWorld()];
    globals(L)["GameWorld"] = this;
    module(L)[ScriptClassVectorMap()];
    globals(L)["MapGeometry"] = m_vectorMap.get();
    module(L)[ScriptClassEntityArranger()];
    globals(L)["MapEntities"] = m_entityArranger.get();

    RegisterScriptClassesEntities(L, m_entityFactory->GetScriptClasses());
    module(L)[ScriptClassVect2f()];
    module(L)[ScriptAudioEngine()];
    IGameStateHost* host = GetApplication();
    module(L)[ScriptClassSteamAchievements(host && host->HasOption("debug"))];
    globals(L)["SteamAchievements"] = &SteamAchievements::GetInstance();
}
