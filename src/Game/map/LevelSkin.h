#pragma once

#include "engine/Colour.h"

#include <luabind/object_fwd.hpp>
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
    // The skin script's own table ("LevelSkin"); by default, and for a skin
    // that has none, an object without an interpreter.
    virtual luabind::object GetLevelSkinTable() const;
    // The look of the level's decals and floor: plain fields of the skin's
    // table. Each is false, leaving out untouched, when the skin has no such
    // field of that kind; callers then take their own default.
    virtual bool FindNumber(const std::string& name, float& out) const
    {
        (void)name;
        (void)out;
        return false;
    }
    virtual bool FindText(const std::string& name, std::string& out) const
    {
        (void)name;
        (void)out;
        return false;
    }
    virtual bool FindFlag(const std::string& name, bool& out) const
    {
        (void)name;
        (void)out;
        return false;
    }
    // A colour sub-table (CColour::LoadFromTable).
    virtual bool FindColour(const std::string& name, CColour& out) const
    {
        (void)name;
        (void)out;
        return false;
    }
};

// A skin held as a plain table of named materials.
class CLevelSkinTable : public ILevelSkin
{
public:
    void SetMaterial(const std::string& name, const LevelMaterial& material) { m_materials[name] = material; }
    void SetNumber(const std::string& name, float value) { m_numbers[name] = value; }
    void SetText(const std::string& name, const std::string& value) { m_texts[name] = value; }
    void SetFlag(const std::string& name, bool value) { m_flags[name] = value; }
    void SetColour(const std::string& name, const CColour& value) { m_colours[name] = value; }
    void Clear()
    {
        m_materials.clear();
        m_numbers.clear();
        m_texts.clear();
        m_flags.clear();
        m_colours.clear();
    }
    bool FindNumber(const std::string& name, float& out) const override { return Find(m_numbers, name, out); }
    bool FindText(const std::string& name, std::string& out) const override
    {
        return Find(m_texts, name, out);
    }
    bool FindFlag(const std::string& name, bool& out) const override { return Find(m_flags, name, out); }
    bool FindColour(const std::string& name, CColour& out) const override
    {
        return Find(m_colours, name, out);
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
    template <class T>
    static bool Find(const std::map<std::string, T>& values, const std::string& name, T& out)
    {
        const auto found = values.find(name);
        if (found == values.end())
            return false;
        out = found->second;
        return true;
    }

    std::map<std::string, LevelMaterial> m_materials;
    std::map<std::string, float> m_numbers;
    std::map<std::string, std::string> m_texts;
    std::map<std::string, bool> m_flags;
    std::map<std::string, CColour> m_colours;
};
