#pragma once

#include "ui/HintWorld.h"

class CWorldCamera;
class IEntityWorld;

// The level as the HUD's hint buttons see it: the camera for screen
// positions and the pointer, and the level's marker entities by name, which
// an open tip shows in its colour and a closed one hides. Only marker
// entities are touched: a name of any other entity (a crate a level's hint
// names by mistake) neither shows nor vanishes. Main thread.
class CMarkerHints : public IHintWorld
{
public:
    // Both outlive the hints (the world owns them and the HUD).
    CMarkerHints(IEntityWorld& world, const CWorldCamera& camera) : m_world(world), m_camera(camera) {}

    vect2f WorldToScreen(const vect2f& point) const override;
    vect2f GetMousePosition() const override;
    bool ShowMarker(const std::string& name, const CColour& colour, vect2f& position, float& radius) override;
    void HideMarker(const std::string& name) override;

private:
    IEntityWorld& m_world;
    const CWorldCamera& m_camera;
};
