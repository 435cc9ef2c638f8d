#pragma once

#include <map>
#include <string>

// One material of the level skin: how a wall or floor polygon is drawn and
// whether units collide with it.
struct LevelMaterial
{
    std::string texture;
    std::string trimGroup;
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool solid = false;
};

// The level skin's materials as the map reads them. The skin script fills
// them from its "LevelSkin" table's "Materials"; tests fill a table directly.
class ILevelSkin
{
public:
    virtual ~ILevelSkin() = default;
    // False when the skin has no material of that name.
    virtual bool FindMaterial(const std::string& name, LevelMaterial& out) const = 0;
};

// A skin held as a plain table of named materials.
class CLevelSkinTable : public ILevelSkin
{
public:
    void SetMaterial(const std::string& name, const LevelMaterial& material) { m_materials[name] = material; }
    void Clear() { m_materials.clear(); }
    bool FindMaterial(const std::string& name, LevelMaterial& out) const override
    {
        const auto found = m_materials.find(name);
        if (found == m_materials.end())
            return false;
        out = found->second;
        return true;
    }

private:
    std::map<std::string, LevelMaterial> m_materials;
};
