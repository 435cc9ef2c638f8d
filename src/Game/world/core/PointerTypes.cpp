/*
 * Turns a pointer's name into its kind by a linear, case-sensitive search of a table that runs
 * parallel to the enum.
 */
#include "world/core/PointerTypes.h"

namespace
{
// In kind order from PNT_TRAINING: the position + 1 is the kind.
const char* const kPointerNames[] = {
    "PNT_TRAINING",
    "PNT_ATTENTION",
    "PNT_ATTENTION_TEMP",
    "PNT_IDLE_SOLDIER",
    "PNT_IDLE_BUILDING",
    "PNT_POINT_CAPTURE",
    "PNT_DEAD_BUILDING",
    "PNT_DAMAGED_BUILDING",
    "PNT_COMPLETED_BUILDING",
    "PNT_ALIEN_DANGER",
    "PNT_ALIEN_ATTENTION",
    "PNT_ALIEN_WARNING",
    "PNT_DEAD_SOLDIER",
    "PNT_PORTRAIT_SCOUT",
    "PNT_PORTRAIT_SARGE",
    "PNT_PORTRAIT_GENERAL",
    "PNT_PORTRAIT_GENERAL_INFESTED",
};
} // namespace

int ParsePointerType(const std::string& name)
{
    // The bound comes from the enum, 17 - 1 = 16, so the table needs exactly 17 names:
    // "PNT_IDLE_SOLDIER" at index 3 gives 4.
    for (int i = 0; i <= PNT_PORTRAIT_GENERAL_INFESTED - PNT_TRAINING; ++i)
        if (name == kPointerNames[i])
            return PNT_TRAINING + i;
    return PNT_NONE;
}
