#pragma once

#include "effects/ParticleSystem.h"

#include <string>
#include <vector>

class CSprite;

// Pieces of a broken thing thrown out around a point: sprites of a named set
// ("AlienDebris", "BulwarkDebris", "HiveDebris", "StructDebris"), each piece
// flying 11 to 17 units whatever its speed, spinning, then shrinking away.
// Burning pieces glow orange and darken as they fall.
class CDebrisExplosion : public CParticleSystem
{
public:
    // The set's sprites: setName + "1", "2" ... up to "10", ending before the
    // first that is missing or has no texture, so a gap ends the set.
    static std::vector<const CSprite*> FindSet(const std::string& setName);
    // How many pieces a burst of that size makes at the detail: ceil of
    // size x 5 x (d + 0.2 (1 - d)), none for a size of 0 or less.
    static float Budget(float size, float detail);

    CDebrisExplosion(IEntityWorld* world, const std::string& setName, const vect2f& position, float size,
                     bool burning);
};
