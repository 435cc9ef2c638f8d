#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <string>

// What the HUD's hint buttons and boxes need of the level: where a world
// point lies on the screen, where the pointer is, and the level's marker
// entities that a hint shows while it is open. The game world implements
// it; the widgets keep it without owning it. Main thread.
class IHintWorld
{
public:
    virtual ~IHintWorld() = default;
    // Window pixels, y up.
    virtual vect2f WorldToScreen(const vect2f& point) const = 0;
    // The pointer's last position in window pixels, y up.
    virtual vect2f GetMousePosition() const = 0;
    // Makes the named marker visible in the colour and gives its position
    // and radius; false when the name names no marker.
    virtual bool ShowMarker(const std::string& name, const CColour& colour, vect2f& position,
                            float& radius) = 0;
    // Makes the entity of that name invisible, whatever its kind; nothing
    // for a name that names none.
    virtual void HideMarker(const std::string& name) = 0;
};
