#pragma once

#include "engine/ClampedCounter.h"

#include <string>

// One key binding: what a key sends when it goes down (onstart, also on each
// repeat) and up (onend), the id that counts as held meanwhile, and the
// context that must be active for it to fire (none: it always may).
struct CKeyBinding
{
    std::string id;
    std::string onstart;
    std::string onend;
    std::string context;
    bool contextFree = true;
    // Fired on a press and waiting for its release.
    bool down = false;
    bool repeat = false;
    // Interval (maximum) and time left (value), in milliseconds.
    CClampedCounter repeatTimer;
};
