#pragma once

#include "engine/Colour.h"

// What the expanding notice rings share: where the ring is and how bright
// at a remaining / duration share of its life, and its drawing.
namespace WaveRing
{
// The share of the life left, 1 at the start and 0 at the end (0 for a
// duration of 0 or less: such a ring is over at once).
float Left(int remainingMs, int durationMs);
// radius x (1 - left)^2: it shoots out and slows down.
float Radius(float radius, float left);
// colour x left^2, all four channels.
CColour Colour(const CColour& colour, float left);
// The ring at the current origin: width half its radius, feathered edges two
// screen pixels wide at any zoom.
void Draw(float ringRadius, const CColour& colour, float invCameraScale);
} // namespace WaveRing
