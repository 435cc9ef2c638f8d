#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// SDL2 key names ("SDLK_a", "SDLK_F1", "SDLK_KP_ENTER", ...) as binding files
// write them, and the SDL2 modifier names. Unknown names give 0, unknown
// codes the empty text.
int32_t KeyNameToCode(const std::string& name);
std::string KeyCodeToName(int32_t code);
int32_t ModifierNameToCode(const std::string& name);
// How many key names the table knows.
size_t GetKeyNameCount();
// The name a player reads for a key code ("A", "Left Shift", "Keypad 7"),
// as SDL2 gives it; the empty text for 0 and for codes SDL cannot name.
std::string KeyDisplayName(int32_t code);
