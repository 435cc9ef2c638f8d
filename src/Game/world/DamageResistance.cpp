/*
 * Scales damage by the first table row whose type matches; without a match the amount comes back
 * unchanged.
 */
#include "world/DamageResistance.h"

#include <algorithm>
#include <limits>

namespace
{
int ClampToInt(long long value)
{
    return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                std::min<long long>(std::numeric_limits<int>::max(), value)));
}
} // namespace

int ScaleDamageByType(int amount, int type, const DamageFactor* table, int rows)
{
    for (int i = 0; i < rows; ++i)
    {
        const DamageFactor& row = table[i];
        if (row.type != type)
            continue;
        switch (row.scaling)
        {
        case DS_TIMES:
            // Multiplying in 64 bits avoids int overflow: 2000000000 times 2 gives 4000000000,
            // which is clamped to 2147483647.
            return ClampToInt(static_cast<long long>(amount) * row.whole);
        case DS_OVER:
            // Integer division drops the fraction, so 7 over 2 gives 3.
            return amount / row.whole;
        case DS_TIMES_IN_DOUBLE:
            return static_cast<int>(static_cast<double>(amount) * static_cast<double>(row.factor));
        case DS_OVER_IN_FLOAT:
            return static_cast<int>(static_cast<float>(amount) / row.factor);
        }
    }
    return amount;
}
