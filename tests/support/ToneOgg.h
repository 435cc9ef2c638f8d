#pragma once

#include <string>

// Writes name under folder: a second of a quiet 220 Hz tone, 16-bit mono,
// encoded to Ogg by oggenc. False when the encoder fails. For tests that need
// a sound event to hold a real voice.
bool WriteToneOgg(const std::string& folder, const std::string& name);
