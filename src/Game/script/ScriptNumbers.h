#pragma once

#include <cmath>
#include <limits>

// A script's number where the API wants an integer: rounded to the nearest
// integer, halves to even (2.5 gives 2, 2.7 gives 3), as scripts written for
// the game expect. Lua's own conversion on this platform truncates instead,
// so the bindings that take integers take the number and convert it here.
// Numbers beyond the int range (and NaN) give the nearest end, or 0.
inline int ScriptInteger(double number)
{
    if (std::isnan(number))
        return 0;
    const double rounded = std::nearbyint(number);
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}
