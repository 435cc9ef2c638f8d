#pragma once

#include <string>

// The orders a commandable unit takes; the HUD and key bindings name them
// "Command:Move" and so on.
enum CommandType
{
    CT_INVALID = 0,
    CT_MOVE = 1,
    CT_ATTACK = 2,
    CT_ATTACKMOVE = 3,
    CT_STOP = 4,
    CT_REST = 5,
    CT_GRENADE = 6,
    CT_RECYCLE = 7,
    CT_ACTIVATE = 8,
    CT_CHOPPER_ATTACK = 9, // the HUD's chopper button; scripts have no name for it
};

// "Command:Move" ... "Command:ChopperAttack", exact; anything else CT_INVALID.
int ParseCommandType(const std::string& name);
// The inverse for 1 to 9; the empty string otherwise.
std::string GetCommandName(int type);
