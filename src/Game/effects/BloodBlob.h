#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <string>

class CParticleSystem;

// One blob of blood thrown out from a centre: it grows, holds its speed and
// size, then shrinks to half while it stops and fades out, living 400 to 600
// ms times durationFactor. Puffs of blood and the puffs of a bleeding
// structure are made of these.
struct BloodBlob
{
    vect2f centre;
    float angle = 0.0f; // radians
    float size = 1.0f;
    float speed = 1.0f;
    CColour colourA;
    CColour colourB;
    float durationFactor = 1.0f;
    // Light from the upper left: blobs facing away are drawn a little darker.
    bool shaded = false;
    std::string sprite;
};

void AddBloodBlob(CParticleSystem& system, const BloodBlob& blob);
