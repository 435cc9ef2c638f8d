#pragma once

#include <cstdint>

// What an input slot saw. Stored in replays as one kind byte: never renumber.
enum InputKind : int32_t
{
    IK_MOUSE_BUTTON = 0,
    IK_MOUSE_MOVE = 1,
    IK_KEY = 2,
    IK_MOUSE_WHEEL = 3,
};

// One queued input event. The world acts on input only through these, in the
// step that drains them, so a recording of the queue replays the game.
// Fields a kind does not use are left as the slot set them and never read.
struct InputRecord
{
    uint32_t time = 0; // game time when queued (a replayed record: its frame's time)
    int32_t kind = IK_MOUSE_BUTTON;
    int32_t code = 0;       // mouse button, or key code
    uint16_t modifiers = 0; // keys only
    uint8_t pressed = 0;    // buttons and keys: 1 pressed, 0 released
    int16_t x = 0;          // pointer x (y up from the window's bottom), or the wheel's first value
    int16_t y = 0;          // pointer y, or the wheel's second value
};
