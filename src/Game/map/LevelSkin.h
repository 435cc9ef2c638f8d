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
    // The wall-trim method the skin asks for: "overlapped", "outer", "middle",
    // "inner" or "sparse" (any other text builds no trims). False when the
    // skin names none; the map then takes the constant "TrimMethod", read
    // afresh at every rebuild so a changed constant shows on the next one.
    virtual bool FindTrimMethod(std::string& out) const
    {
        (void)out;
        return false;
    }
};

// A skin held as a plain table of named materials.
class CLevelSkinTable : public ILevelSkin
{
public:
    void SetMaterial(const std::string& name, const LevelMaterial& material) { m_materials[name] = material; }
    void SetTrimMethod(const std::string& method)
    {
        m_trimMethod = method;
        m_hasTrimMethod = true;
    }
    void Clear()
    {
        m_materials.clear();
        m_trimMethod.clear();
        m_hasTrimMethod = false;
    }
    bool FindTrimMethod(std::string& out) const override
    {
        if (m_hasTrimMethod)
            out = m_trimMethod;
        return m_hasTrimMethod;
    }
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
    std::string m_trimMethod;
    bool m_hasTrimMethod = false;
};
