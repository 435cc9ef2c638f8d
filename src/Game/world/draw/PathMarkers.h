#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"
#include "world/core/MarineRoute.h"

#include <vector>

class CSprite;

// The markers that show where a marine is going: dots for moves, triangles
// for assaults, an end marker at every order's point. They keep their size on
// screen, so the spacing and the sprites follow the camera scale. Owned by
// the world; drawn with the world transform current. Main thread only.
class CPathMarkers
{
public:
    // One marine's route at the camera scale (pixels per world unit).
    void Draw(const MarineRoute& route, float cameraScale);

private:
    struct Style
    {
        const CSprite* marker = nullptr;
        const CSprite* end = nullptr;
        CColour colour;
        float spacing = 0.0f; // world units between markers
    };
    // The sprites and colours once per owner: the texture manager may be
    // rebuilt between levels, never during one.
    void LookUp();
    const Style& StyleOf(bool assault) const { return assault ? m_assault : m_normal; }
    // count markers spread evenly from the order's point back towards from.
    void DrawQueuedLeg(const Style& style, const vect2f& point, const vect2f& from, float scale) const;
    // Markers every spacing along the points, carried across the corners.
    void DrawWalkedPath(const Style& style, const std::vector<vect2f>& points, float scale) const;
    // Turned to face travel (from the marine's side towards its goal).
    static void DrawMarker(const CSprite& sprite, const vect2f& at, const vect2f& travel, float scale);

    bool m_lookedUp = false;
    Style m_normal;
    Style m_assault;
};
