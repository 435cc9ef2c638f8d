#pragma once

#include "engine/MathUtil.h"
#include "engine/Vect2f.h"

// Bit-for-bit float compares, for caches and unchanged-value checks that must
// match only exactly the state they came from: -0 differs from +0, and a NaN
// equals only a NaN of the same payload (where == would say a NaN never
// matches and -0 always does).

inline bool SameBits(float a, float b)
{
    return FloatBits(a) == FloatBits(b);
}

inline bool SameBits(const vect2f& a, const vect2f& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

// Writes value into field only when their bits differ. For fields that the
// worker threads read on shared cache lines and that are mostly set to what
// they already hold: an unchanged value leaves the line clean.
inline void StoreIfChanged(float& field, float value)
{
    if (!SameBits(field, value))
        field = value;
}
