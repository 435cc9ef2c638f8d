#pragma once

#include <cstddef>
#include <string>

// A level hands the HUD texts of its own: its script's notices,
// announcements, objectives, reader pages and element texts, its trigger
// file's speeches. A level is a download, and laying out a text of megabytes
// costs seconds and gigabytes. The HUD takes no text longer than this, far
// more than any line or page of the game's own levels holds.
constexpr size_t kMaxHudTextBytes = 4096;

// Whether the HUD takes the text. When it does not, one log line says so,
// beginning with what refused it.
bool TakesHudText(const std::string& text, const char* what);
