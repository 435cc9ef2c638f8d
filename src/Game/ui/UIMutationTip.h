#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// The box beside the HUD's mutation row that names the hovered mutation,
// drawn from "MutationTipWidgetFile": a "TipHeader" and a "TipText". The
// mutation list moves it between its named positions "shifted" (a short
// row) and "normal" (a row that reaches under it).
class CUIMutationTip : public CUIOffsetComposite
{
public:
    explicit CUIMutationTip(CUIParent* parent);

    CUIMutationTip* ToCUIMutationTip() override { return this; }
    void OnUIEvent(std::string /*text*/, CUIElement* /*sender*/) override {}

    // Each only when the part is a text widget.
    void SetHeader(const std::string& text);
    void SetText(const std::string& text);
};
