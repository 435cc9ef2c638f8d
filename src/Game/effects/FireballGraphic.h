#pragma once

#include "effects/ParticleSystem.h"

// The particle burst of a large explosion: orange smoke that darkens as it
// settles, three flares, a shock ring and sparks, all made at once. Radius 7
// is the full-sized blast.
class CFireballGraphic : public CParticleSystem
{
public:
    CFireballGraphic(IEntityWorld* world, const vect2f& position, float radius);
};
