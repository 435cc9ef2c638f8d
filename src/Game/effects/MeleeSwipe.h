#pragma once

#include "world/core/Entity.h"

#include <string>

// The arc of a melee blow, played once in front of the attacker (moved
// forward by half its first frame's drawn width) in the entity's default
// white, and gone on the first update after the animation ended. Drawn by the
// entity's own Draw, above the animation effects.
class CMeleeSwipe : public CEntity
{
public:
    static constexpr int kDrawLayer = 21;

    CMeleeSwipe(IEntityWorld* world, const vect2f& position, float angleDegrees,
                const std::string& animation);

    void Update(int dt) override;
};
