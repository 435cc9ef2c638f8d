/*
 * Runs a skin script in a Lua state of its own and answers typed queries from the global table
 * "LevelSkin" that the script leaves behind. The state gets its script functions first, then a
 * file is loaded, and only then do the Find calls have values to read. Nothing is cached between
 * queries: each one fetches the table again, so it follows whatever was loaded last.
 */
#include "script/LevelSkinManager.h"

#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "map/LevelMaterialReader.h"
#include "script/ScriptLibraries.h"

#include <luabind/object.hpp>

const char* const LevelSkinManager::kDefaultSkin = "ROOT:Data\\levels\\skins\\caves.lua";
const char* const LevelSkinManager::kSkinFolder = "ROOT:Data\\levels\\skins\\";

LevelSkinManager::LevelSkinManager()
{
    RegisterSkinApi();
}

void LevelSkinManager::RegisterSkinApi()
{
    if (m_state)
        RegisterLogAndInclude(m_state);
}

void LevelSkinManager::Reset()
{
    // Registrations live in the Lua state, so they have to be repeated after the state is reset.
    ResetState();
    RegisterSkinApi();
}

bool LevelSkinManager::LoadDefaultSkin()
{
    return LoadFile(kDefaultSkin);
}

bool LevelSkinManager::IsSkinFileName(const std::string& fileName)
{
    static const std::string kExtension = ".lua";
    // A bare ".lua" (4 characters) is refused, and the subtraction cannot wrap; for "caves.lua"
    // the comparison starts at 9 - 4 = 5.
    if (fileName.size() <= kExtension.size() ||
        fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return false;
    // A level file is downloaded data: it names a skin, never a place.
    return fileName.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
           fileName.find("..") == std::string::npos;
}

bool LevelSkinManager::LoadLevelSkin(const std::string& fileName)
{
    if (fileName.empty())
        return true;
    // Checked before Reset, so a refused name leaves the loaded skin as it was.
    if (!IsSkinFileName(fileName))
    {
        CLog::GetInstance().Printf(
            "LevelSkinManager: refused skin \"%s\": a level names a bare .lua file of the "
            "skins folder; the default skin stays",
            fileName.c_str());
        return false;
    }
    Reset();
    return LoadFile(kSkinFolder + fileName);
}

luabind::object LevelSkinManager::GetLevelSkin() const
{
    return LuaTable::GetTable(GetGlobals(), "LevelSkin");
}

luabind::object LevelSkinManager::GetLevelSkinTable() const
{
    return GetLevelSkin();
}

bool LevelSkinManager::FindMaterial(const std::string& name, LevelMaterial& out) const
{
    return ReadLevelMaterial(GetLevelSkin(), name, out);
}

bool LevelSkinManager::FindNumber(const std::string& name, float& out) const
{
    return LuaTable::TryGetFloat(GetLevelSkin(), name, out);
}

bool LevelSkinManager::FindText(const std::string& name, std::string& out) const
{
    return LuaTable::TryGetString(GetLevelSkin(), name, out);
}

bool LevelSkinManager::FindFlag(const std::string& name, bool& out) const
{
    return LuaTable::TryGetBool(GetLevelSkin(), name, out);
}

bool LevelSkinManager::FindColour(const std::string& name, CColour& out) const
{
    luabind::object table;
    // A missing table leaves out untouched, so a caller's preset colour survives.
    if (!LuaTable::TryGetTable(GetLevelSkin(), name, table))
        return false;
    out = CColour::LoadFromTable(table);
    return true;
}
