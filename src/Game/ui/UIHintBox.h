#pragma once

#include "engine/Vect2f.h"
#include "ui/UIOffsetComposite.h"

#include <string>

class IHintWorld;

// The tip box a hint button opens beside its information node, drawn from
// "HintBoxWidgetFile": a "Background" rectangle that grows downward with the
// "TipText" (keeping the template's margins around it), a close control that
// sends "TipClose", and the swatch "Marker" for the marker it points at. It
// follows its world anchor on the screen.
class CUIHintBox : public CUIOffsetComposite
{
public:
    // The world is not owned; null keeps the box where its anchor is drawn.
    CUIHintBox(CUIParent* parent, IHintWorld* world);

    // Follows the anchor; when the box moved, the pointer is handed to it
    // again so that its parts' hover follows.
    void Update(int dt) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetAnchor(const vect2f& anchor);
    // Along the world's x, added to the anchor (a marker's radius).
    void SetAnchorOffset(float offset);
    void SetText(const std::string& text);
    CColour GetMarkerColour() const { return GetSwatchColour("Marker"); }

private:
    void UpdateScreenPosition();

    IHintWorld* m_world;
    vect2f m_anchor;
    float m_anchorOffset = 0.0f;
    float m_marginMinY = 0.0f;
};
