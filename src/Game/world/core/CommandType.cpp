/*
 * Maps command menu names to order numbers and back by position in one table, so the two
 * directions cannot disagree.
 */
#include "world/core/CommandType.h"

namespace
{
// Index = the order's number; the chopper strike last.
const char* const kCommandNames[] = {"",
                                     "Command:Move",
                                     "Command:Attack",
                                     "Command:AttackMove",
                                     "Command:Stop",
                                     "Command:Rest",
                                     "Command:GrenadeAttack",
                                     "Command:Recycle",
                                     "Command:Activate",
                                     "Command:ChopperAttack"};
constexpr int kCommandCount = static_cast<int>(sizeof(kCommandNames) / sizeof(kCommandNames[0]));
// Adding or dropping a name without changing kChopperAttackCommand stops the build; two swapped
// names would still compile.
static_assert(kCommandCount == kChopperAttackCommand + 1, "the chopper strike's name comes last");
} // namespace

int ParseCommandType(const std::string& name)
{
    // Empty text also ends at 0, since the placeholder at index 0 is not compared.
    for (int type = 1; type < kCommandCount; ++type)
        if (name == kCommandNames[type])
            return type;
    return 0;
}

std::string GetCommandName(int type)
{
    // Checked before indexing: 0 and 10 give an empty string, 9 gives the chopper strike.
    if (type < 1 || type >= kCommandCount)
        return std::string();
    return kCommandNames[type];
}
