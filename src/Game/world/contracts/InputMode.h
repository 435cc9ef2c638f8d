#pragma once

// The pointer's state in a level.
enum InputMode
{
    IM_IDLE = 0,
    IM_LEFT_PRESSED = 1,   // left button held, not yet a box
    IM_BOX_SELECT = 2,     // dragging a selection box
    IM_PLACE = 3,          // placing the building named by the pending action
    IM_GRENADE_AIM = 4,    // grenade order armed
    IM_GRENADE_PAINT = 5,  // left held: painting grenade targets
    IM_COMMAND_TARGET = 6, // waiting for the point of the pending "Command:"
    IM_CHOPPER_TARGET = 7, // waiting for the point of a chopper strike
};

// How far round the pointer an armed grenade order reaches: the targets it
// paints, and the ring drawn while it is aimed.
constexpr float kGrenadeReach = 6.0f;
