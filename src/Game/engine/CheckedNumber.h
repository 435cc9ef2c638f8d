#pragma once

#include <cfloat>
#include <climits>

// Numbers from outside the simulation (a level script, a level's parameters)
// on their way into it. A script can pass NaN, an infinity or 1e300 wherever
// it passes a number, and converting those to an int is undefined behaviour;
// these conversions give every input a defined result.

// As static_cast<int> for numbers in an int's range (truncated toward zero);
// NaN gives 0, numbers beyond the range its nearest end.
inline int CheckedTruncToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// A finite float: NaN gives the fallback, numbers beyond a float's range
// (infinities included) the largest float of their sign.
inline float CheckedFloat(double value, float fallback = 0.0f)
{
    if (!(value == value))
        return fallback;
    if (value > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

// A share in [0, 1]; NaN gives 0.
inline float CheckedFraction(double value)
{
    return value > 0.0 ? (value < 1.0 ? static_cast<float>(value) : 1.0f) : 0.0f;
}
