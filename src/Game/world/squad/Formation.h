#pragma once

#include "engine/Vect2f.h"

#include <vector>

class CVectorMap;

// Where a group ordered to one point stands: rows of three across the
// direction of travel, odd rows shifted half a spacing and each row a fifth
// of a spacing further back. The spacing follows the room around the point,
// and slots that would lie behind a wall are pulled back in front of it.
class CFormation
{
public:
    // 0.9 x the wall distance within 7 units of the point, never below 1.5.
    static float GetSpacing(const CVectorMap& map, const vect2f& point);
    // count slots for an order to point facing direction; a zero direction
    // puts every slot on the point itself.
    static std::vector<vect2f> ComputeSlots(const CVectorMap& map, const vect2f& point,
                                            const vect2f& direction, int count);
};
