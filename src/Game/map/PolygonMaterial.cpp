#include "map/Polygon.h"

#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

namespace
{
// A nil made here has no Lua state behind it: ask whether it is valid before
// asking its type.
bool IsTable(const luabind::object& value)
{
    return value.is_valid() && luabind::type(value) == LUA_TTABLE;
}

// The level skin's tables as the map reads them: a missing table reads as
// nil (and everything below it as missing), a missing text as empty, a missing
// flag as false, a missing number as its default.
luabind::object TableField(const luabind::object& table, const char* key)
{
    if (!IsTable(table))
        return luabind::object();
    luabind::object value = table[key];
    return IsTable(value) ? value : luabind::object();
}

luabind::object TableField(const luabind::object& table, const std::string& key)
{
    return TableField(table, key.c_str());
}

std::string StringField(const luabind::object& table, const char* key)
{
    if (!IsTable(table))
        return std::string();
    luabind::object value = table[key];
    return luabind::type(value) == LUA_TSTRING ? luabind::object_cast<std::string>(value) : std::string();
}

bool BoolField(const luabind::object& table, const char* key)
{
    if (!IsTable(table))
        return false;
    luabind::object value = table[key];
    return luabind::type(value) == LUA_TBOOLEAN && luabind::object_cast<bool>(value);
}

float NumberField(const luabind::object& table, const char* key, float fallback)
{
    if (!IsTable(table))
        return fallback;
    luabind::object value = table[key];
    return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<float>(value) : fallback;
}

// A colour table: a "color" text when it has one, else the channels r, g, b
// (0 when missing) and a (1 when missing); nil gives opaque black.
CColour ColourFromTable(const luabind::object& table)
{
    if (!IsTable(table))
        return CColour();
    const std::string text = StringField(table, "color");
    if (!text.empty())
        return ParseColour(text);
    return CColour(NumberField(table, "r", 0.0f), NumberField(table, "g", 0.0f),
                   NumberField(table, "b", 0.0f), NumberField(table, "a", 1.0f));
}
} // namespace

void CPolygon::ApplyMaterial(const std::string& name, const luabind::object& levelSkin)
{
    // Each field walks down from the skin table on its own: a material, or a
    // whole "Materials" table, that the skin lacks reads as every default.
    auto material = [&]() { return TableField(TableField(levelSkin, "Materials"), name); };
    SetTrimGroup(StringField(material(), "TrimGroup"));
    SetTexture(StringField(material(), "Texture"));
    m_colour = ColourFromTable(TableField(material(), "Colour"));
    SetFlag(PF_SOLID, BoolField(material(), "Solid"));
}

void CPolygon::SetTexture(const std::string& name)
{
    CTexture* texture = CTextureManager::GetInstance().GetTexture(name);
    m_texture = texture ? texture : CTexture::GetEmpty();
}

void CPolygon::SetTrimGroup(const std::string& name)
{
    CSpriteGroup* group = CTextureManager::GetInstance().GetSpriteGroup(name);
    m_trimGroup = group ? group : CSpriteGroup::GetDummy();
}
