#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>

class IHintWorld;

// The tip box a hint button opens beside its information node, drawn from
// "HintBoxWidgetFile": a "Background" rectangle that grows downward with the
// "TipText" (keeping the template's margins around it), a close control that
// sends "TipClose", and the swatch "Marker" for the marker it points at. It
// follows its world anchor on the screen.
class CUIHintBox : public CUIElement, public CUIParent, public CUIProxy
{
public:
    // The world is not owned; null keeps the box where its anchor is drawn.
    CUIHintBox(CUIParent* parent, IHintWorld* world);

    // Follows the anchor; when the box moved, the pointer is handed to it
    // again so that its parts' hover follows.
    void Update(int dt) override;
    // The parts, moved to the box's place on the screen.
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return CUIElement::GetBounds(); }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetAnchor(const vect2f& anchor);
    // Along the world's x, added to the anchor (a marker's radius).
    void SetAnchorOffset(float offset);
    void SetText(const std::string& text);
    CColour GetMarkerColour() const { return GetSwatchColour("Marker"); }

    // Where the parts are drawn: the anchor on the screen, whole pixels.
    vect2f GetPosition() const { return m_screenPosition; }

private:
    void UpdateScreenPosition();

    IHintWorld* m_world;
    vect2f m_anchor;
    float m_anchorOffset = 0.0f;
    vect2f m_screenPosition;
    // The template's distances from the text to the background's edges.
    float m_marginMinX = 0.0f;
    float m_marginMaxX = 0.0f;
    float m_marginMinY = 0.0f;
    float m_marginMaxY = 0.0f;
};
