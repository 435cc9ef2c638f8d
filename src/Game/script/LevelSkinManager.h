#pragma once

#include "map/LevelSkin.h"
#include "script/LuaObject.h"

#include <string>

// Runs a level's skin script: the Lua file that says how the map looks (floor
// and wall textures, colours, decal settings, wall materials) in one global
// table, "LevelSkin". Its state is its own and offers only "Log" and
// "Include": no standard library at all.
//
// The vector map reads its wall materials through the ILevelSkin side; the
// map drawing and the decal layers read the table itself (GetLevelSkin) with
// the LuaTable readers. A missing field gives the reader's default.
//
// Built and run on the level-loading thread, read afterwards by the main
// thread; never by two threads at once.
class LevelSkinManager : public LuaObject, public ILevelSkin
{
public:
    // The skin every level starts with, in the game's root folder.
    static const char* const kDefaultSkin;
    // Where a level's own skin file ("MapSkinFilename" of its script) lives.
    static const char* const kSkinFolder;

    LevelSkinManager();

    void RegisterSkinApi();
    // A fresh state with the skin functions: everything the previous skin
    // defined is gone (and every object read from it must be dropped first).
    void Reset();

    // Runs the default skin in the current state.
    bool LoadDefaultSkin();
    // The level's choice: an empty name keeps the skin already loaded. A name
    // that is not a bare "*.lua" file of the skins folder is refused with a
    // log line and the current skin stays. Otherwise the state is reset and
    // the file runs; a file that fails or is missing leaves whatever it
    // defined, possibly no "LevelSkin" at all.
    bool LoadLevelSkin(const std::string& fileName);
    // A bare file name ending ".lua": no folder, no "..", no alias prefix.
    static bool IsSkinFileName(const std::string& fileName);

    // The global "LevelSkin"; a nil object when the skin defined no table.
    luabind::object GetLevelSkin() const;
    // ILevelSkin: the same table, which the map takes its wall material from.
    luabind::object GetLevelSkinTable() const override;

    // ILevelSkin: "Materials"[name] of "LevelSkin" (ReadLevelMaterial); false
    // when the skin has no such table.
    bool FindMaterial(const std::string& name, LevelMaterial& out) const override;
    // ILevelSkin: plain fields of "LevelSkin" for the decals and the floor.
    bool FindNumber(const std::string& name, float& out) const override;
    bool FindText(const std::string& name, std::string& out) const override;
    bool FindFlag(const std::string& name, bool& out) const override;
    bool FindColour(const std::string& name, CColour& out) const override;
};
