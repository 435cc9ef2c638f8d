#pragma once

#include "effects/ParticleSystem.h"

// A burst of blood globs thrown out all round when an alien is hit hard or
// dies. Globs near the middle of the spread fly faster, grow larger and are
// lighter. Size 1 throws 50 globs at full detail, size 2 150; size 0.5 or
// less throws none.
class CBloodSplat : public CParticleSystem
{
public:
    // int(((size - 1) x 100 + 50) x (d + 0.2 (1 - d))), none below 0.
    static int GlobCount(float size, float detail);

    CBloodSplat(IEntityWorld* world, const vect2f& position, float size);
};
