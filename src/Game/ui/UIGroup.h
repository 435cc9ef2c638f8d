#pragma once

#include "ui/UIElement.h"
#include "ui/UIParent.h"

// A plain container of widgets inside a screen: made for screen-file groups
// whose class is "CUIGroup" (panels that slide as one) and by screens that
// need a group of their own. Its children report to the group's own owner,
// and it has no offset of its own beyond the container's.
class CUIGroup : public CUIElement, public CUIParent
{
public:
    explicit CUIGroup(CUIParent* parent);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return CUIParent::GetBounds(); }
    CUIGroup* ToCUIGroup() override { return this; }
};
