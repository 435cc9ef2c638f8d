#include "world/squad/Formation.h"

#include "map/VectorMap.h"

#include <cstdlib>

namespace
{
// The wall search reaches this far; an open field spaces units 0.9 x 7.
constexpr float kWallSearchRadius = 7.0f;
constexpr float kRoomShare = 0.9f;
// Closer than this and units would stand in each other.
constexpr float kMinSpacing = 1.5f;
// Rows step back by this share of the spacing, so a column stays compact.
constexpr float kRowStepShare = 0.2f;
} // namespace

float CFormation::GetSpacing(const CVectorMap& map, const vect2f& point)
{
    const float room = kRoomShare * map.GetWallDistance(point, kWallSearchRadius);
    return room > kMinSpacing ? room : kMinSpacing;
}

std::vector<vect2f> CFormation::ComputeSlots(const CVectorMap& map, const vect2f& point,
                                             const vect2f& direction, int count)
{
    std::vector<vect2f> slots;
    if (count <= 0)
        return slots;
    slots.reserve(static_cast<size_t>(count));
    vect2f forward = direction;
    forward.Normalize();
    const vect2f along = forward * GetSpacing(map, point);
    const vect2f back = along * kRowStepShare;
    const vect2f side(along.y, -along.x);

    int column = 0;
    int row = 0;
    for (int i = 0; i < count; ++i)
    {
        const float offset = (row % 2 == 1) ? 0.5f : 0.0f;
        vect2f slot = point + side * (static_cast<float>(column) - offset) - back * static_cast<float>(row);
        vect2f hit;
        if (map.Raycast(point, slot, hit))
        {
            // Off-centre slots move one spacing back towards the centre line;
            // a centre slot moves towards the side the first column takes.
            const float towards = column > 0 ? 1.0f : -1.0f;
            slot = hit - side * towards;
        }
        slots.push_back(slot);
        column = column > 0 ? -column : 1 - column;
        if (std::abs(column) > 1)
        {
            column = 0;
            ++row;
        }
    }
    return slots;
}
