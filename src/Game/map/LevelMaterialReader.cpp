/*
 * Copies one named skin material into a plain LevelMaterial, field by field, once both table
 * look-ups have succeeded.
 */
#include "map/LevelMaterialReader.h"

#include "engine/Colour.h"
#include "engine/LuaTable.h"

#include <luabind/object.hpp>

bool ReadLevelMaterial(const luabind::object& levelSkin, const std::string& name, LevelMaterial& out)
{
    // Resetting before the look-up keeps a reused out from carrying an earlier material's values
    // past the early return.
    out = LevelMaterial();
    luabind::object material;
    if (!LuaTable::TryGetTable(LuaTable::GetTable(levelSkin, "Materials"), name, material))
        return false;
    out.texture = LuaTable::GetString(material, "Texture");
    out.trimGroup = LuaTable::GetString(material, "TrimGroup");
    // Whatever LoadFromTable yields replaces the default black with alpha 1.
    const CColour colour = CColour::LoadFromTable(LuaTable::GetTable(material, "Colour"));
    out.colour[0] = colour.r;
    out.colour[1] = colour.g;
    out.colour[2] = colour.b;
    out.colour[3] = colour.a;
    out.solid = LuaTable::GetBool(material, "Solid");
    return true;
}
