/*
 * Fills the two text parts of a template with what the owner passes in, and leaves position and
 * visibility to that owner.
 */
#include "ui/UIMutationTip.h"

#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

CUIMutationTip::CUIMutationTip(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "MutationTipWidgetFile");
}

void CUIMutationTip::SetHeader(const std::string& text)
{
    if (CUITextRect* header = GetChild("TipHeader")->ToCUITextRect())
    {
        header->SetText(text);
    }
}

void CUIMutationTip::SetText(const std::string& text)
{
    if (CUITextRect* body = GetChild("TipText")->ToCUITextRect())
    {
        body->SetText(text);
    }
}
