#pragma once

#include "effects/ParticleSystem.h"

// A burst of poison globs thrown out all round, with a small cloud of
// poison-green specks over them: where a poison bomb, a suicide alien or an
// alien mine goes off. Size 1 throws 50 globs at full detail; 0.5 or less
// throws none, only specks.
class CPoisonSplat : public CParticleSystem
{
public:
    static constexpr int kDrawLayer = 19;

    // int(((size - 1) x 100 + 50) x (d + 0.2 (1 - d))), none below 0.
    static int GlobCount(float size, float detail);
    // int((d + 0.2 (1 - d)) x 20).
    static int SpeckCount(float detail);

    CPoisonSplat(IEntityWorld* world, const vect2f& position, float size);
};
