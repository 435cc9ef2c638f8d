/*
 * Reads single fields and whole tables of Lua scripts into C++ values, keeping Lua errors inside
 * protected calls. A reader fills a small struct on the C++ stack and hands its address as light
 * userdata to a function run by lua_pcall, which writes its result back into that struct rather
 * than onto the Lua stack. Single fields go through Read, ReadProtected and ReadField, so an
 * __index can take part. The whole-table copies walk with lua_next instead, which ignores __index.
 */
#include "engine/LuaTable.h"

#include "engine/Log.h"
#include "engine/NamedValueMap.h"
#include "engine/ScriptBudget.h"

#include <climits>
#include <cmath>
#include <luabind/object.hpp>

namespace
{
// One field read, carried into the protected call and back out of it.
struct FieldRead
{
    // Borrowed, like the key below: both must stay alive until the protected call has returned.
    const luabind::object* table = nullptr;
    const std::string* key = nullptr;
    // LUA_TNONE asks for a field of any type; another value must equal the field's type exactly.
    int wantedType = LUA_TNIL;
    bool matched = false;
    luabind::object objectValue;
    bool boolValue = false;
    double numberValue = 0.0;
    std::string stringValue;
};

// Runs inside lua_pcall: an __index that raises ends here, not in the panic
// handler.
int ReadField(lua_State* L)
{
    FieldRead* read = static_cast<FieldRead*>(lua_touserdata(L, 1));
    read->table->push(L);
    // Pushed with its length, so a key containing a zero byte is looked up whole. The push
    // allocates and may raise, which is one reason it happens inside the protected call.
    lua_pushlstring(L, read->key->data(), read->key->size());
    lua_gettable(L, -2);
    const int type = lua_type(L, -1);
    if (read->wantedType == LUA_TNONE)
    {
        // Any type: nil stays a nil object without a state behind it.
        read->matched = type != LUA_TNIL;
        if (read->matched)
            read->objectValue = luabind::object(luabind::from_stack(L, -1));
        return 0;
    }
    if (type != read->wantedType)
        return 0;
    read->matched = true;
    switch (read->wantedType)
    {
    case LUA_TTABLE:
        read->objectValue = luabind::object(luabind::from_stack(L, -1));
        break;
    case LUA_TBOOLEAN:
        read->boolValue = lua_toboolean(L, -1) != 0;
        break;
    case LUA_TNUMBER:
        read->numberValue = lua_tonumber(L, -1);
        break;
    case LUA_TSTRING:
    {
        // The length is taken from Lua because its strings may contain zero bytes. The text is
        // copied here, while the value is still on the stack and cannot be collected.
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        read->stringValue.assign(text, length);
        break;
    }
    default:
        break;
    }
    return 0;
}

// False covers four cases alike: not a table, no stack room, a raised error, and a missing field
// or one of another type. Only the raised error is logged.
bool ReadProtected(FieldRead& read)
{
    // Must come before interpreter(), since an object without a state has none to run the call on.
    if (!LuaTable::IsTable(*read.table))
        return false;
    lua_State* L = read.table->interpreter();
    if (!lua_checkstack(L, 4))
        return false;
    lua_pushcfunction(L, ReadField);
    lua_pushlightuserdata(L, &read);
    // An __index is the script's code: bounded like any other call into it.
    CScriptBudget budget(L);
    // The call removes the function and its argument. Success leaves nothing behind, while failure
    // leaves one error object, which has to be popped to keep the caller's stack level.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
    {
        const char* message = lua_tostring(L, -1);
        CLog::GetInstance().Printf("LuaTable: reading field \"%s\" failed: %s", read.key->c_str(),
                                   message ? message : "(error object is not a string)");
        // Popped only after logging, because the message text belongs to the value on the stack.
        lua_pop(L, 1);
        return false;
    }
    return read.matched;
}

bool Read(const luabind::object& table, const std::string& key, int type, FieldRead& read)
{
    read.table = &table;
    read.key = &key;
    read.wantedType = type;
    return ReadProtected(read);
}

struct MapCopy
{
    const luabind::object* table = nullptr;
    CNamedValueMap* map = nullptr;
};

int CopyFields(lua_State* L)
{
    MapCopy* copy = static_cast<MapCopy*>(lua_touserdata(L, 1));
    copy->table->push(L);
    // An absolute index, since the walk pushes and pops and a relative one would shift.
    const int table = lua_gettop(L);
    // A nil key makes lua_next start with the first entry.
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        // Only string keys; lua_tolstring on a number key would turn it into a
        // string in place and lose the walk's position.
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            // Lives only within this block, so it is already destroyed when lua_next, which can
            // raise, runs again.
            std::string text;
            switch (lua_type(L, -1))
            {
            case LUA_TSTRING:
            {
                size_t length = 0;
                const char* value = lua_tolstring(L, -1, &length);
                text.assign(value, length);
                break;
            }
            case LUA_TNUMBER:
                text = CNamedValueMap::NumberToText(lua_tonumber(L, -1));
                break;
            case LUA_TBOOLEAN:
                text = lua_toboolean(L, -1) ? "true" : "false";
                break;
            default:
                break;
            }
            size_t keyLength = 0;
            const char* key = lua_tolstring(L, -2, &keyLength);
            copy->map->SetString(std::string(key, keyLength), text);
        }
        // Drops the value but keeps the key, from which lua_next finds the following entry.
        lua_pop(L, 1);
    }
    return 0;
}
struct ValueCopy
{
    const luabind::object* table = nullptr;
    std::vector<std::string>* values = nullptr;
};

// The keys play no part: {"a", 5, x = "b"} yields "a" and "b", and the 5 is skipped.
int CopyStringValues(lua_State* L)
{
    ValueCopy* copy = static_cast<ValueCopy*>(lua_touserdata(L, 1));
    copy->table->push(L);
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        // lua_type first: lua_tolstring would turn a number into a string in place.
        if (lua_type(L, -1) == LUA_TSTRING)
        {
            size_t length = 0;
            const char* value = lua_tolstring(L, -1, &length);
            copy->values->emplace_back(value, length);
        }
        lua_pop(L, 1);
    }
    return 0;
}
} // namespace

bool LuaTable::IsTable(const luabind::object& value)
{
    // A default-made object has no state behind it: ask before its type.
    return value.is_valid() && luabind::type(value) == LUA_TTABLE;
}

bool LuaTable::NumberToInt(double number, int& out)
{
    if (std::isnan(number))
        return false;
    // Saturated rather than undefined beyond the int range.
    const double rounded = std::nearbyint(number);
    // The range is tested before the cast, which would be undefined outside it. So 3e9 and
    // positive infinity give INT_MAX, negative infinity gives INT_MIN, and 3.5 rounds to 4.
    if (rounded >= static_cast<double>(INT_MAX))
        out = INT_MAX;
    else if (rounded <= static_cast<double>(INT_MIN))
        out = INT_MIN;
    else
        out = static_cast<int>(rounded);
    return true;
}

luabind::object LuaTable::AsTable(const luabind::object& value)
{
    return IsTable(value) ? value : luabind::object();
}

bool LuaTable::TryGetTable(const luabind::object& table, const std::string& key, luabind::object& out)
{
    FieldRead read;
    if (!Read(table, key, LUA_TTABLE, read))
        return false;
    out = read.objectValue;
    return true;
}

bool LuaTable::TryGetBool(const luabind::object& table, const std::string& key, bool& out)
{
    FieldRead read;
    if (!Read(table, key, LUA_TBOOLEAN, read))
        return false;
    out = read.boolValue;
    return true;
}

bool LuaTable::TryGetInt(const luabind::object& table, const std::string& key, int& out)
{
    FieldRead read;
    // A NaN field has the right type but fails in the conversion, which leaves out untouched.
    return Read(table, key, LUA_TNUMBER, read) && LuaTable::NumberToInt(read.numberValue, out);
}

bool LuaTable::TryGetFloat(const luabind::object& table, const std::string& key, float& out)
{
    FieldRead read;
    if (!Read(table, key, LUA_TNUMBER, read))
        return false;
    // Digits beyond float precision are lost: 16777217 becomes 16777216.
    out = static_cast<float>(read.numberValue);
    return true;
}

bool LuaTable::TryGetString(const luabind::object& table, const std::string& key, std::string& out)
{
    FieldRead read;
    if (!Read(table, key, LUA_TSTRING, read))
        return false;
    out = std::move(read.stringValue);
    return true;
}

luabind::object LuaTable::GetField(const luabind::object& table, const std::string& key)
{
    FieldRead read;
    // A field holding false still counts as found and comes back as a valid object.
    return Read(table, key, LUA_TNONE, read) ? read.objectValue : luabind::object();
}

luabind::object LuaTable::GetTable(const luabind::object& table, const std::string& key)
{
    luabind::object out;
    // The result can be ignored because a failed read leaves the preset default in place.
    TryGetTable(table, key, out);
    return out;
}

bool LuaTable::GetBool(const luabind::object& table, const std::string& key)
{
    bool out = false;
    TryGetBool(table, key, out);
    return out;
}

int LuaTable::GetInt(const luabind::object& table, const std::string& key)
{
    int out = 0;
    TryGetInt(table, key, out);
    return out;
}

float LuaTable::GetFloat(const luabind::object& table, const std::string& key)
{
    float out = 0.0f;
    TryGetFloat(table, key, out);
    return out;
}

std::string LuaTable::GetString(const luabind::object& table, const std::string& key)
{
    std::string out;
    TryGetString(table, key, out);
    return out;
}

void LuaTableToStringMap(CNamedValueMap& map, const luabind::object& table)
{
    if (!LuaTable::IsTable(table))
        return;
    lua_State* L = table.interpreter();
    if (!lua_checkstack(L, 6))
        return;
    MapCopy copy{&table, &map};
    lua_pushcfunction(L, CopyFields);
    lua_pushlightuserdata(L, &copy);
    // A collection during the walk may run the script's finalizers.
    CScriptBudget budget(L);
    // Fields copied before an error stay in the map.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
    {
        const char* message = lua_tostring(L, -1);
        CLog::GetInstance().Printf("LuaTableToStringMap failed: %s",
                                   message ? message : "(error object is not a string)");
        lua_pop(L, 1);
    }
}

bool LuaTable::TryGetStringList(const luabind::object& table, const std::string& key,
                                std::vector<std::string>& out)
{
    luabind::object list;
    if (!TryGetTable(table, key, list))
        return false;
    lua_State* L = list.interpreter();
    if (!lua_checkstack(L, 6))
        return false;
    // Cleared only once the table is found, so a false return leaves the caller's list as it was.
    out.clear();
    ValueCopy copy{&list, &out};
    lua_pushcfunction(L, CopyStringValues);
    lua_pushlightuserdata(L, &copy);
    CScriptBudget budget(L);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
    {
        const char* message = lua_tostring(L, -1);
        CLog::GetInstance().Printf("LuaTable: reading a list failed: %s",
                                   message ? message : "(error object is not a string)");
        lua_pop(L, 1);
    }
    // Also reached after a logged error, with the strings gathered up to that point in out.
    return true;
}
