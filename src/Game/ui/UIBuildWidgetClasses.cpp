/*
 * Connects three widget class names to functions that build them from a template leaf. Each
 * function creates the widget under the given parent, positions it from the leaf's geometry and
 * hands the new object back to its caller.
 */
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIButtonStrip.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"

#include <cmath>

namespace
{
CUIElement* MakeBuildButton(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* button = new CUIBuildButton(parent, leaf.Desc("style"));
    button->SetPosition(leaf.BottomLeft());
    return button;
}

CUIElement* MakeBuildMenu(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* menu = new CUIBuildMenu(parent, leaf.Desc("style"));
    menu->SetPosition(leaf.BottomLeft());
    return menu;
}

// The strip hangs its row from the middle of the element's bottom edge.
CUIElement* MakeButtonStrip(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* strip = new CUIButtonStrip(parent);
    // Rounded down to a whole unit: x 10 and width 65 give 42.5, so 42. The bottom edge is y minus
    // h, as y grows upwards.
    strip->SetPosition(vect2f(std::floor(leaf.x + leaf.w / 2.0f), leaf.y - leaf.h));
    return strip;
}
} // namespace

void RegisterBuildWidgetClasses(CUIWidgetFactory& factory)
{
    factory.RegisterLeaf("CUIBuildButton", MakeBuildButton);
    factory.RegisterLeaf("CUIBuildMenu", MakeBuildMenu);
    factory.RegisterLeaf("CUIButtonStrip", MakeButtonStrip);
}
