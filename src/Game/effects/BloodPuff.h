#pragma once

#include "effects/ParticleSystem.h"

#include <string>

// A burst of blood blobs round a point with a few sparks beneath them. Its
// colours are the pair named prefix + "1" and prefix + "2".
class CBloodPuff : public CParticleSystem
{
public:
    CBloodPuff(IEntityWorld* world, const vect2f& position, float size, const std::string& colourPrefix);
};
