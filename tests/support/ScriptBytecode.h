#pragma once

#include <string>

// The precompiled form of a Lua chunk, as a hostile script file would carry
// it: the tests show that no loader of the game accepts it.
std::string CompileToBytecode(const std::string& source);
