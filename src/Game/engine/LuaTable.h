#pragma once

#include <luabind/object_fwd.hpp>
#include <string>
#include <vector>

class CNamedValueMap;

// Typed readers of one field of a Lua table held as a luabind object: how the
// game reads the tables that scripts define ("Level", "LevelSkin", colour
// tables, parameter tables). The type test is exact: a number is never read
// from a string, nor a string from a number. A nil object, a value that is not
// a table, a missing field or a field of another type all give the default.
//
// They never raise a Lua error: the field is read with an ordinary index (so
// a metatable's __index takes part), but inside a protected call, so that a
// script's failing __index is logged and reads as missing instead of reaching
// Lua's panic handler. Call them on the thread that owns the table's state.
class LuaTable
{
public:
    // True and out written when the field has the wanted type; otherwise false
    // and out untouched.
    static bool TryGetTable(const luabind::object& table, const std::string& key, luabind::object& out);
    static bool TryGetBool(const luabind::object& table, const std::string& key, bool& out);
    // Numbers round to the nearest integer, ties to even (2.5 gives 2); beyond
    // the int range they saturate; NaN is no integer and fails.
    static bool TryGetInt(const luabind::object& table, const std::string& key, int& out);
    static bool TryGetFloat(const luabind::object& table, const std::string& key, float& out);
    static bool TryGetString(const luabind::object& table, const std::string& key, std::string& out);

    // The Try forms with the default pre-set: a nil object, false, 0, 0.0, "".
    static luabind::object GetTable(const luabind::object& table, const std::string& key);
    static bool GetBool(const luabind::object& table, const std::string& key);
    static int GetInt(const luabind::object& table, const std::string& key);
    static float GetFloat(const luabind::object& table, const std::string& key);
    static std::string GetString(const luabind::object& table, const std::string& key);

    // The field whatever its type; a nil object when it is missing (or nil).
    static luabind::object GetField(const luabind::object& table, const std::string& key);

    // The string values of the table in the field, in the table's traversal
    // order (first to last for a plain list), read without metamethods;
    // values of other types are skipped. False when the field holds no table.
    static bool TryGetStringList(const luabind::object& table, const std::string& key,
                                 std::vector<std::string>& out);

    // A new object for the same value when it is a table, else a nil object.
    static luabind::object AsTable(const luabind::object& value);
    static bool IsTable(const luabind::object& value);

    // A script's number where the game wants an int: nearest, ties to even
    // (2.5 gives 2, 2.7 gives 3), saturated beyond the int range; false for
    // NaN.
    static bool NumberToInt(double number, int& out);
};

// Copies every string-keyed field of a Lua table into the map as text: strings
// as they are, numbers as CNamedValueMap::NumberToText writes them (integral
// values exactly, so 2500000 reads back as an integer), booleans as "true" or
// "false", anything else as the empty text. Other keys are skipped; the map is
// not cleared first. Nothing happens when the object is not a table.
void LuaTableToStringMap(CNamedValueMap& map, const luabind::object& table);
