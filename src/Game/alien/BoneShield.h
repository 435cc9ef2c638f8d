#pragma once

#include "engine/Vect2f.h"

#include <vector>

class IEntityWorld;

// An arc of bone walls a hive (or the hive boss) throws up between itself and
// whoever hurts it. It owns no entities: the walls live in the world and are
// found again by their keys, so a wall destroyed meanwhile is simply skipped.
// Main thread.
class CBoneShield
{
public:
    CBoneShield(IEntityWorld* world, const vect2f& centre) : m_world(world), m_centre(centre) {}

    // Replaces the arc as a whole: the old walls go, new ones face the target.
    void Deploy(const vect2f& target);
    // Kills the walls that still stand.
    void Clear();

    const std::vector<int>& GetBulwarkIds() const { return m_bulwarkIds; }

    static constexpr float kRadius = 15.5f;

private:
    IEntityWorld* m_world;
    vect2f m_centre;
    std::vector<int> m_bulwarkIds;
};
