#pragma once

// How much of each effect the player asked for (the particle-detail
// preference) and the guards every emitter puts on what it derives from it.
// Emission counts and intervals scale with the detail, so the number of
// values the effects draw from the simulation generator depends on it; a
// replay stays in step only at the same detail.
namespace ParticleDetail
{
// The preference, 0 to 1 (a value outside, or not a number, is clamped; the
// preferences clamp it too, this guards the effects against any other writer).
float Get();
// d + floorShare x (1 - d): the share of an effect kept at detail d, never
// below floorShare at detail 0.
float Factor(float d, float floorShare);
// A period (an interval in ms, a distance or count per emission) that code
// divides by or waits on: at least 1, whatever the detail made of it (0,
// negative, huge or not a number), so no emitter divides by zero or spins
// through an endless emission loop.
int GuardPeriod(float period);
// The same guard for an interval kept with its fraction (21.6 ms stays 21.6).
float GuardInterval(float interval);
} // namespace ParticleDetail
