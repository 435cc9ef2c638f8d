/*
 * Shows a single icon that lights up under the pointer and passes hovers and clicks to its owner.
 * It holds no mutation data: the owner sets the sprite, the id and the visibility.
 */
#include "ui/UIMutationNote.h"

#include "ui/UIBitmap.h"
#include "ui/UIWidgetTemplate.h"

CUIMutationNote::CUIMutationNote(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "MutationNoteWidgetFile");
    GetChild("Tip")->SetVisible(false);
    UpdateState();
}

void CUIMutationNote::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "IconMouseOver")
    {
        // The highlight is set before the report, so an owner that reacts to the event finds the
        // note already in its new state.
        SetHighlighted(true);
        ReportEvent(UIE_ONMOUSEOVER);
    }
    else if (text == "IconMouseOut")
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (text == "IconClick")
    {
        ReportEvent(UIE_ONCLICK);
    }
}

void CUIMutationNote::SetIcon(const std::string& spriteName)
{
    if (CUIBitmap* icon = GetChild("Icon")->ToCUIBitmap())
    {
        icon->SetSprite(spriteName, false);
    }
}

void CUIMutationNote::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
    {
        return;
    }
    m_highlighted = highlighted;
    UpdateState();
}

void CUIMutationNote::UpdateState()
{
    ColourTemplateParts(*this, m_highlighted ? "Highlighted" : "Normal", {"Icon", "Background"});
}
