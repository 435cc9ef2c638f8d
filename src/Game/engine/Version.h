#pragma once

#include <string>

// The program version: shown by the main menu, written into profiles and into
// crash reports (which may not build strings, hence the plain array).
constexpr char kVersionText[] = "1.02.2";
std::string GetVersionString();

// Orders version texts as dotted numbers, part by part ("1.02.10" is newer
// than "1.02.2", "1.1" equals "1.01", a missing part counts as 0); a part's
// leading digits are its number. Negative, zero or positive like strcmp.
int CompareVersionTexts(const std::string& a, const std::string& b);

// Where players are asked to write when the game fails; shown in the error and
// crash boxes.
extern const char* const kSupportAddress;
