#pragma once

#include "engine/LuaTable.h"
#include "engine/CheckedNumber.h"

// A script's number where the API wants an integer: rounded to the nearest
// integer, halves to even (2.5 gives 2, 2.7 gives 3), as scripts written for
// the game expect. Lua's own conversion on this platform truncates instead,
// so the bindings that take integers take the number and convert it here.
// Numbers beyond the int range give the nearest end; NaN gives 0. The rule
// is the one the game's table readers use.
inline int ScriptInteger(double number)
{
    int integer = 0;
    LuaTable::NumberToInt(number, integer);
    return integer;
}

namespace script_numbers
{
// What a binding takes from Lua for a parameter of type T: every int becomes
// a number the script's rule converts; everything else passes as it is.
template <typename T> struct Argument
{
    using Type = T;
    static T From(T value) { return value; }
};

template <> struct Argument<int>
{
    using Type = double;
    static int From(double number) { return ScriptInteger(number); }
};

// NaN and infinities stop here: NaN as 0, the rest at float's largest.
template <> struct Argument<float>
{
    using Type = double;
    static float From(double number) { return CheckedFloat(number); }
};
} // namespace script_numbers

// Binds a member function whose int parameters must follow ScriptInteger
// and whose float parameters must be finite (CheckedFloat):
//     .def("ShakeCamera", &ScriptIntegers<&CGameWorld::ShakeCamera>::Call)
// Call has the member's signature with each int taken as a number, so luabind
// never applies its own (truncating) conversion, and the overload checks on
// the arguments' Lua types stay as they were.
template <auto Method> struct ScriptIntegers;

template <typename Class, typename Result, typename... Args, Result (Class::*Method)(Args...)>
struct ScriptIntegers<Method>
{
    static Result Call(Class& self, typename script_numbers::Argument<Args>::Type... args)
    {
        return (self.*Method)(script_numbers::Argument<Args>::From(args)...);
    }
};

template <typename Class, typename Result, typename... Args, Result (Class::*Method)(Args...) const>
struct ScriptIntegers<Method>
{
    static Result Call(const Class& self, typename script_numbers::Argument<Args>::Type... args)
    {
        return (self.*Method)(script_numbers::Argument<Args>::From(args)...);
    }
};
