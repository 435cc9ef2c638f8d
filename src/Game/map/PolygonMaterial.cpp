/*
 * Copies a named skin material into the polygon's trim group, texture, colour and solid flag, with
 * an empty texture or dummy group standing in when the manager returns null.
 */
#include "map/Polygon.h"

#include "map/LevelMaterialReader.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

void CPolygon::ApplyMaterial(const std::string& name, const luabind::object& levelSkin)
{
    // A material, or a whole "Materials" table, that the skin lacks reads as
    // every default.
    LevelMaterial material;
    ReadLevelMaterial(levelSkin, name, material);
    SetTrimGroup(material.trimGroup);
    SetTexture(material.texture);
    m_colour = CColour(material.colour[0], material.colour[1], material.colour[2], material.colour[3]);
    SetFlag(PF_SOLID, material.solid);
}

// Only the pointer changes. BuildFillTriangles scales texture coordinates by the texture's width,
// so a fill built earlier keeps the old scale until it is built again.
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
