#pragma once

#include <string>

// The names of the command menu's entries: the orders of a commandable unit
// (ICommandable::ECommandType, 1 to 8, "Command:Move" to "Command:Activate")
// and, after them, the chopper strike, which is a menu entry only.
constexpr int kChopperAttackCommand = 9;

// "Command:Move" ... "Command:ChopperAttack", exact; anything else 0.
int ParseCommandType(const std::string& name);
// The inverse for 1 to 9; the empty string otherwise.
std::string GetCommandName(int type);
