#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// One icon of the HUD's mutation row, drawn from "MutationNoteWidgetFile":
// the mutation's "Icon" (a picture) over a "Background". Its id is the index
// of the mutation list entry it shows. The icon's "IconMouseOver",
// "IconMouseOut" and "IconClick" light it and go on to the list as the note's
// own hover and click texts. A part "Tip" of the drawing, if any, stays hidden:
// the list shows one shared tip.
class CUIMutationNote : public CUIOffsetComposite
{
public:
    explicit CUIMutationNote(CUIParent* parent);

    CUIMutationNote* ToCUIMutationNote() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The icon's sprite, keeping the icon's rectangle.
    void SetIcon(const std::string& spriteName);
    // Recolours only when the flag changes.
    void SetHighlighted(bool highlighted);
    bool IsHighlighted() const { return m_highlighted; }
    void UpdateState();

private:
    bool m_highlighted = false;
};
