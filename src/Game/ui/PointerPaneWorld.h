#pragma once

#include "engine/Vect2f.h"

// What the HUD's pointer pane needs of the level it points into: where an
// entity is, the camera's view of the world, whether play stands still, and
// what a click on a pointer does. The game world implements it; the pane
// knows entities only by the keys the world hands it, so a pointer never
// holds an entity that may be gone. Main thread.
class IPointerPaneWorld
{
public:
    virtual ~IPointerPaneWorld() = default;
    // The entity's world position and selection radius (world units); false
    // once it is gone.
    virtual bool LocateEntity(int key, vect2f& position, float& radius) const = 0;
    // A world point in window pixels (y up), and a world length in pixels.
    virtual vect2f WorldToScreen(const vect2f& point) const = 0;
    virtual float WorldToScreenLength(float length) const = 0;
    // Paused, or the game menu open: pointer lifetimes stand still.
    virtual bool IsHalted() const = 0;
    // The player clicked a pointer: the camera goes to the position and the
    // entity, while it exists, is selected.
    virtual void FocusOn(int key, const vect2f& position) = 0;
};
