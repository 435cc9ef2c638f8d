#pragma once

#include "world/core/Entity.h"

#include <string>

// The flash of a bullet glancing off a shield ("RicochetShield") or a hard
// surface ("RicochetNormal"): its animation played once in the colour of the
// same name, keeping its size for most of its run and shrinking to 0.3 at
// the end. Main thread.
class CRicochet : public CEntity
{
public:
    // angle in degrees; name: the animation and its tint.
    CRicochet(IEntityWorld* world, float x, float y, float angle, const char* name);

    void Update(int dt) override;
    void Draw() override;

    // The size factor at that progress through the animation (0 to 1).
    static float SizeAt(float progress);
};
