/*
 * Finds the first row whose type equals the hit's and applies that row's arithmetic, so a second
 * row for the same type is never reached.
 */
#include "world/core/DamageResistance.h"

#include "engine/CheckedNumber.h"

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
            // Exact below 2^53; a product that large lies past the int range and clamps anyway.
            return CheckedTruncToInt(static_cast<double>(amount) * row.whole);
        case DS_OVER:
            // With whole at 25, 60 becomes 2, 24 becomes 0 and a heal of -60 becomes -2; whole
            // must not be 0.
            return amount / row.whole;
        case DS_TIMES_IN_DOUBLE:
            return static_cast<int>(static_cast<double>(amount) * static_cast<double>(row.factor));
        case DS_OVER_IN_FLOAT:
            return static_cast<int>(static_cast<float>(amount) / row.factor);
        }
    }
    return amount;
}
