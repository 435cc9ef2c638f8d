/*
 * Turns the time a ring has left into its size and brightness, and draws it, keeping no state.
 */
#include "effects/WaveRing.h"

#include "render/GLDraw.h"

float WaveRing::Left(int remainingMs, int durationMs)
{
    return durationMs > 0 ? static_cast<float>(remainingMs) / durationMs : 0.0f;
}

float WaveRing::Radius(float radius, float left)
{
    const float gone = 1.0f - left;
    // At half its life a ring of radius 8 has reached only 2.
    return radius * gone * gone;
}

CColour WaveRing::Colour(const CColour& colour, float left)
{
    return colour * (left * left);
}

void WaveRing::Draw(float ringRadius, const CColour& colour, float invCameraScale)
{
    DrawSoftRing(ringRadius, 0.5f * ringRadius, 2.0f * invCameraScale, colour);
}
