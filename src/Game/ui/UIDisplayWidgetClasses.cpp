/*
 * Builds widgets from the leaves and groups of a screen description and enters the builders in the
 * widget factory by name. RegisterDisplayWidgetClasses has to run before the factory can make
 * widgets under these names. A builder here creates the widget with the given parent, sets it up
 * from the leaf's values and returns it as a plain CUIElement. It does not add the widget to the
 * parent; whoever receives the pointer has to do that, which hands over ownership.
 */
#include "engine/ColourManager.h"
#include "ui/UIAnnouncement.h"
#include "ui/UIBarDisplay.h"
#include "ui/UIButtonList.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIDiskDisplay.h"
#include "ui/UIExtenderButton.h"
#include "ui/UIImageSpinner.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIListItem.h"
#include "ui/UIMissionMarker.h"
#include "ui/UINoticeList.h"
#include "ui/UINumberDisplay.h"
#include "ui/UIPolygon.h"
#include "ui/UIPurchaseDialog.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextReader.h"
#include "ui/UISvgLeaf.h"
#include "ui/UIWidgetFactory.h"

#include <cstdlib>

namespace
{
float DescNumber(const CUISvgLeaf& leaf, const char* key)
{
    // atof gives 0 for text that does not start with a number, so a counter without a usable
    // pctOffset gets a pitch of 0.
    return static_cast<float>(std::atof(leaf.Desc(key).c_str()));
}

// Bars and counters name their three colours in the colour table.
void SetBarColours(CUIElement* widget, const CUISvgLeaf& leaf)
{
    for (const char* part : {"BarSolid", "BarBack", "BarTransition"})
    {
        // The widget stores the colour itself, under the part name that CUICounterDisplay::Draw
        // asks for, so a later change in the colour table does not reach it.
        widget->SetNamedColour(part, CColourManager::GetInstance().GetColour(leaf.Desc(part)));
    }
}

CUIElement* MakeCounter(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* counter = new CUICounterDisplay(parent, leaf.Box(), leaf.spriteName, DescNumber(leaf, "pctOffset"));
    SetBarColours(counter, leaf);
    if (leaf.Desc("fillwidth") == "true")
    {
        // Uses the box, sprite and spacing, which the constructor has already set. Without this
        // call the counter starts at 0 pips and draws none until it is given a count.
        counter->FillWidth();
    }
    return counter;
}

CUIElement* MakeBar(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* bar = new CUIBarDisplay(parent, leaf.Box());
    SetBarColours(bar, leaf);
    return bar;
}

CUIElement* MakeDisk(CUIParent* parent, const CUISvgLeaf& leaf)
{
    return new CUIDiskDisplay(parent, leaf.Box(), leaf.spriteName);
}

CUIElement* MakeNumber(CUIParent* parent, const CUISvgLeaf& leaf)
{
    return new CUINumberDisplay(parent, vect2f(leaf.x, leaf.y), leaf.fontId);
}

CUIElement* MakeSpinner(CUIParent* parent, const CUISvgLeaf& leaf)
{
    return new CUIImageSpinner(parent, leaf.Centre(), leaf.spriteName);
}

CUIElement* MakePolygon(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* polygon = new CUIPolygon(parent);
    // The order matters: the path supplies the points, and they must be in their final place
    // before triangles are cut from them.
    polygon->LoadPath(leaf.element);
    polygon->TransformPoints(leaf.transform);
    polygon->Triangulate();
    polygon->SetColour(leaf.Fill());
    polygon->BuildEdge();
    return polygon;
}

CUIElement* MakeScrollBar(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* bar = new CUIScrollBar(parent);
    // Any style but the exact word horizontal, an empty one included, gives a vertical bar.
    bar->SetVertical(leaf.Desc("style") != "horizontal");
    bar->SetRect(leaf.Box());
    return bar;
}

CUIElement* MakeListItem(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* item = new CUIListItem(parent, leaf.Desc("style"));
    item->SetPosition(leaf.BottomLeft());
    // An empty text is not passed on, so the item keeps whatever its constructor gave it.
    if (!leaf.Desc("text").empty())
    {
        item->SetText(leaf.Desc("text"));
    }
    return item;
}

CUIElement* MakeButtonList(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* list = new CUIButtonList(parent);
    list->SetClipRect(leaf.Box());
    list->SetMultiSelect(leaf.Desc("multiselect") == "true");
    return list;
}

CUIElement* MakeAnnouncement(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* banner = new CUIAnnouncement(parent, leaf.Box(), leaf.Desc("font"));
    banner->SetColour(leaf.Fill());
    return banner;
}

CUIElement* MakeNoticeList(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* list = new CUINoticeList(parent);
    list->SetRect(leaf.Box());
    list->SetFont(leaf.Desc("font"));
    return list;
}

CUIElement* MakeExtender(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* button = new CUIExtenderButton(parent);
    button->SetPosition(leaf.BottomLeft());
    // The constructor has already loaded the template, so the text can be set straight away.
    button->SetText(leaf.Desc("text"));
    return button;
}
} // namespace

void RegisterDisplayWidgetClasses(CUIWidgetFactory& factory)
{
    factory.RegisterLeaf("CUICounterDisplay", MakeCounter);
    factory.RegisterLeaf("diskdisplay", MakeDisk);
    factory.RegisterLeaf("numberdisplay", MakeNumber);
    factory.RegisterLeaf("CUIBarDisplay", MakeBar);
    factory.RegisterLeaf("CUIImageSpinner", MakeSpinner);
    factory.RegisterLeaf("CUIPolygon", MakePolygon);
    factory.RegisterLeaf("CUIScrollBar", MakeScrollBar);
    factory.RegisterLeaf("CUIListItem", MakeListItem);
    factory.RegisterLeaf("CUIExtenderButton", MakeExtender);
    factory.RegisterLeaf("CUIButtonList", MakeButtonList);
    factory.RegisterLeaf("CUITextReader", CUITextReader::CreateFromLeaf);
    // The shop fills the element's box; a marker stands on its centre, not
    // rounded (the campaign map places its own markers on tile centres too).
    factory.RegisterLeaf("CUIPurchaseDialog", [](CUIParent* parent, const CUISvgLeaf& leaf)
                         { return static_cast<CUIElement*>(new CUIPurchaseDialog(parent, leaf.Box())); });
    factory.RegisterLeaf("CUIMissionMarker",
                         [](CUIParent* parent, const CUISvgLeaf& leaf)
                         {
                             auto* marker = new CUIMissionMarker(parent, leaf.Desc("style"));
                             // The leaf's y is its top edge and grows upwards, so half the height
                             // is subtracted: a 21 by 20 box at (100, 300) puts the marker at
                             // (110.5, 290).
                             marker->SetPosition(vect2f(leaf.x + leaf.w * 0.5f, leaf.y - leaf.h * 0.5f));
                             return static_cast<CUIElement*>(marker);
                         });
    factory.RegisterLeaf("CUIAnnouncement", MakeAnnouncement);
    factory.RegisterLeaf("CUINoticeList", MakeNoticeList);
    factory.RegisterGroup("CUIInplaceButton",
                          [](CUIParent* parent, const std::map<std::string, std::string>& desc)
                          {
                              // A group hands over a const description map instead of a leaf, so
                              // the style is looked up with find, and a missing one becomes an
                              // empty style.
                              const auto style = desc.find("style");
                              return static_cast<CUIElement*>(
                                  new CUIInplaceButton(parent, style != desc.end() ? style->second : ""));
                          });
}
