#pragma once

#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

// The common ground of composite widgets whose parts sit at an offset of
// their own (list items, extender buttons, the text menu and the HUD's
// composite widgets): the widget is its parts' container and their event
// sink, draws them moved by the offset and hands them the pointer moved back.
// Its own events go to the proxy it took from its parent. Reports no bounds
// unless a widget says otherwise.
class CUIOffsetComposite : public CUIElement, public CUIParent, public CUIProxy
{
public:
    explicit CUIOffsetComposite(CUIParent* parent);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return CUIElement::GetBounds(); }

    void SetPosition(const vect2f& position) { m_position = position; }
    vect2f GetPosition() const { return m_position; }

protected:
    // The parts' bounds moved by the offset.
    rectf GetOffsetPartBounds() const;

private:
    vect2f m_position;
};
