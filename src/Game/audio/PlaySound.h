#pragma once

#include "engine/Vect2f.h"

// Plays a sound event heard from a world position and lets it run: for the
// units and buildings that never stop or follow their sounds, so that they
// need neither the audio engine's header nor its handle. Main thread only,
// as the audio engine is.
void PlaySoundAt(const char* event, const vect2f& position);
