#pragma once

#include <string>

// Writes the given rectangle of the current read buffer, from the lower left,
// into the named file as a binary PPM (top row first): for tests that keep
// many pictures under names of their own (SaveReadBufferIfAsked names one).
void SaveReadBuffer(const std::string& path, int width, int height);
