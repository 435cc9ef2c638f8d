#pragma once

#include "engine/Vect2f.h"

#include <string>
#include <vector>

class CEntity;

// Makes the lights that run along a path on the floor (the visual-effect
// class lives with the effects). The points run from the path's goal back to
// its start, as the map's path search stores them. Returns a new entity in
// its first state (off), not yet in the world, or null.
class IPathLightsMaker
{
public:
    virtual ~IPathLightsMaker() = default;
    virtual CEntity* CreatePathLights(const std::vector<vect2f>& points, const std::string& sprite,
                                      const std::string& colourName) = 0;
};
