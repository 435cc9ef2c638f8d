#include "world/core/CommandType.h"

namespace
{
// Index = command type.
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
} // namespace

int ParseCommandType(const std::string& name)
{
    for (int type = CT_MOVE; type < kCommandCount; ++type)
        if (name == kCommandNames[type])
            return type;
    return CT_INVALID;
}

std::string GetCommandName(int type)
{
    if (type < CT_MOVE || type >= kCommandCount)
        return std::string();
    return kCommandNames[type];
}
