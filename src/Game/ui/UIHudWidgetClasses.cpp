/*
 * Registers, by class name, the functions that build HUD widgets from a screen file's leaf. Each
 * maker reads the place and attributes it needs from the leaf and returns a newly allocated widget
 * to its caller.
 */
#include "ui/UIImageButton.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UIMutationNote.h"
#include "ui/UIMutationTip.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIPointerPane.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"

namespace
{
// Each of these draws its template from the element's bottom-left corner.
template <typename Widget> CUIElement* MakeAtBottomLeft(CUIParent* parent, const CUISvgLeaf& leaf)
{
    // Any class used here needs a constructor taking just the parent, and a SetPosition that
    // accepts the corner.
    auto* widget = new Widget(parent);
    widget->SetPosition(leaf.BottomLeft());
    return widget;
}

CUIElement* MakeImageButton(CUIParent* parent, const CUISvgLeaf& leaf)
{
    // An image button is placed by its centre, since its reach is a circle around that point, so
    // the corner template does not fit.
    auto* button = new CUIImageButton(parent, leaf.Centre(), leaf.spriteName);
    button->SetHoverSprite(leaf.Desc("hoverSprite"));
    return button;
}
} // namespace

void RegisterHudWidgetClasses(CUIWidgetFactory& factory)
{
    factory.RegisterLeaf("CUIMarineTab", MakeAtBottomLeft<CUIMarineTab>);
    factory.RegisterLeaf("CUIMutationList", MakeAtBottomLeft<CUIMutationList>);
    factory.RegisterLeaf("CUIMutationTip", MakeAtBottomLeft<CUIMutationTip>);
    factory.RegisterLeaf("CUIMutationNote", MakeAtBottomLeft<CUIMutationNote>);
    factory.RegisterLeaf("CUIObjectivesList", MakeAtBottomLeft<CUIObjectivesList>);
    factory.RegisterLeaf("CUIImageButton", MakeImageButton);
    // The pane takes its whole box at construction, so it has its own maker. The stated return
    // type makes the lambda yield the base pointer.
    factory.RegisterLeaf("CUIPointerPane",
                         [](CUIParent* parent, const CUISvgLeaf& leaf) -> CUIElement*
                         { return new CUIPointerPane(parent, leaf.Box()); });
}
