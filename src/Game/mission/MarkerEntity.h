#pragma once

#include "world/core/Entity.h"

// A thin ring on the ground that a hint's tip points at, or that a level
// places anywhere ("CMarkerEntity" objects, the triggers' CreateEntity
// "Marker", the scripts' CreateEntity with a radius). The ring keeps the
// same width on screen at every zoom. A hint shows it in its own colour
// while its tip is open and hides it again as the tip closes.
class CMarkerEntity : public CEntity
{
public:
    // The level loader passes radius 1; the drawing's "radius" replaces it.
    CMarkerEntity(IEntityWorld* world, const vect2f& position, float radius);

    void Draw() override;
    void Update(int dt) override;
    // The base, then the child "radius".
    void LoadFromXML(const TiXmlElement* element) override;
    // The radius grows with the placement scale.
    void PostLoad(float scale) override;

    // The ring's colour from now on (a hint's, while its tip is open).
    void SetColour(const CColour& colour) { m_colour = colour; }

    // The ring's colour until one is set, a faint red.
    static CColour GetRestColour() { return CColour(1.0f, 0.2f, 0.2f, 0.2f); }
};
