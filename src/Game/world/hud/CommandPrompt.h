#pragma once

#include <string>

// What the HUD's command prompt line says while an order waits for its point.
// The text can be set while the line stays hidden (a prompt prepared before
// its order is armed).
struct CommandPrompt
{
    std::string text;
    bool visible = false;
};
