#pragma once

#include <string>

// The program version: shown by the main menu, written into profiles and into
// crash reports (which may not build strings, hence the plain array).
constexpr char kVersionText[] = "1.02.2";
std::string GetVersionString();

// Where players are asked to write when the game fails; shown in the error and
// crash boxes.
extern const char* const kSupportAddress;
