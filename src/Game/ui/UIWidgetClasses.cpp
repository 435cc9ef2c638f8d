#include "engine/ColourManager.h"
#include "engine/XmlValue.h"
#include "ui/UIBitmap.h"
#include "ui/UIButton.h"
#include "ui/UIGroup.h"
#include "ui/UIRectangle.h"
#include "ui/UISvgLeaf.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
CUIElement* MakeBitmap(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* bitmap = new CUIBitmap(parent, leaf.Box(), leaf.spriteName);
    const std::string fill = leaf.Style("fill");
    // An image keeps its own colours unless the artist tinted it.
    if (!fill.empty() && fill != "none")
    {
        bitmap->SetColour(leaf.Fill());
    }
    if (leaf.Desc("bitmapFitFrame") == "true")
    {
        bitmap->FitToFrame(leaf.Box());
    }
    return bitmap;
}

CUIElement* MakeButton(CUIParent* parent, const CUISvgLeaf& leaf)
{
    return new CUIButton(parent, leaf.Centre(), leaf.w * 0.5f, leaf.spriteName, leaf.tipText);
}

CUIElement* MakeRectangle(CUIParent* parent, const CUISvgLeaf& leaf)
{
    auto* rectangle = new CUIRectangle(parent, leaf.Box());
    rectangle->SetColour(leaf.Fill());
    const std::string stroke = leaf.Style("stroke");
    if (!stroke.empty() && stroke != "none")
    {
        rectangle->SetStroke(static_cast<float>(std::atof(leaf.Style("stroke-width").c_str())),
                             SvgColour(stroke, leaf.Style("stroke-opacity")));
    }
    return rectangle;
}

void SetHorizontalAlignFromStyle(CUITextRect* text, const CUISvgLeaf& leaf)
{
    const std::string align = leaf.Style("text-align");
    if (align == "start")
    {
        text->SetHorizontalAlign(CUITextRect::HALIGN_LEFT);
    }
    else if (align == "end")
    {
        text->SetHorizontalAlign(CUITextRect::HALIGN_RIGHT);
    }
    else if (align == "center")
    {
        text->SetHorizontalAlign(CUITextRect::HALIGN_CENTRE);
    }
}

CUIElement* MakeLineText(CUIParent* parent, const CUISvgLeaf& leaf, const char* line)
{
    auto* text = new CUITextRect(parent, leaf.TextBox(), leaf.fontId, line);
    SetHorizontalAlignFromStyle(text, leaf);
    text->SetVerticalAlign(CUITextRect::VALIGN_BASELINE_BOTTOM);
    text->SetColour(leaf.Fill());
    if (leaf.Desc("style") == "Uppercase")
    {
        text->SetUppercase(true);
    }
    if (leaf.Desc("editable") == "true")
    {
        text->SetEditable(true);
    }
    if (!leaf.Desc("maxwidth").empty())
    {
        text->SetMaxWidth(static_cast<float>(std::atof(leaf.Desc("maxwidth").c_str())));
    }
    if (leaf.Desc("dropShadow") == "true")
    {
        text->SetDropShadow(true);
        const std::string shadowColour = leaf.Desc("shadowColour");
        if (!shadowColour.empty())
        {
            text->SetShadowColour(CColourManager::GetInstance().GetColour(shadowColour));
        }
        // Written "(2,3)" in drawing units, y downwards.
        float a = 0.0f;
        float b = 0.0f;
        const std::string offset = leaf.Desc("shadowOffset");
        if (!offset.empty() && std::sscanf(offset.c_str(), "(%f,%f)", &a, &b) == 2)
        {
            text->SetShadowOffset(vect2f(a, -b));
        }
    }
    return text;
}

// The flow region's rectangle, placed as the loader places leaves. What the
// region's rectangle leaves out keeps the flowed element's own value.
rectf FlowBox(const CUISvgLeaf& leaf)
{
    const TiXmlElement* element = leaf.element;
    float x = TextToFloat(element->Attribute("x"), 0.0f);
    float y = TextToFloat(element->Attribute("y"), 0.0f);
    float w = TextToFloat(element->Attribute("width"), 0.0f);
    float h = TextToFloat(element->Attribute("height"), 0.0f);
    const TiXmlElement* region = element->FirstChildElement("flowRegion");
    const TiXmlElement* rect = region != nullptr ? region->FirstChildElement("rect") : nullptr;
    if (rect != nullptr)
    {
        const auto replace = [rect](const char* name, float& value)
        {
            if (const char* text = rect->Attribute(name))
            {
                value = TextToFloat(text, 0.0f);
            }
        };
        replace("x", x);
        replace("y", y);
        replace("width", w);
        replace("height", h);
    }
    vect2f corner(x, y);
    if (const char* transform = element->Attribute("transform"))
    {
        corner = ParseSVGTransform(transform).TransformPoint(corner);
    }
    corner = leaf.transform.TransformPoint(corner);
    const float left = std::floor(corner.x + 0.5f);
    const float top = std::floor(corner.y + 0.5f);
    const float width = std::floor(leaf.growth.x + w + 0.5f);
    const float height = std::floor(leaf.growth.y + h + 0.5f);
    return rectf(left, left + width, top - height, top);
}

// Inkscape writes flowed text as one "flowPara" per paragraph; every element
// after the first paragraph counts as a further line.
std::string FlowText(const TiXmlElement* element)
{
    std::string text;
    for (const TiXmlElement* part = element->FirstChildElement("flowPara"); part != nullptr;
         part = part->NextSiblingElement())
    {
        if (!text.empty())
        {
            text += "\n";
        }
        if (const char* own = part->GetText())
        {
            text += own;
        }
    }
    return text;
}

CUIElement* MakeText(CUIParent* parent, const CUISvgLeaf& leaf)
{
    // Only a line with text makes a one-line text, standing on its baseline.
    // An empty line is read as flowed text, hanging from the top of its box:
    // the first baseline comes one line height below the element's y. The
    // screens draw the lines the game fills in later one line height higher
    // for that (a placeholder would be drawn, and the font draws a no-break
    // space's UTF-8 lead byte as a letter).
    const TiXmlElement* tspan = leaf.element->FirstChildElement("tspan");
    const char* line = tspan != nullptr ? tspan->GetText() : nullptr;
    if (line != nullptr)
        return MakeLineText(parent, leaf, line);
    const rectf box = leaf.flowGeometry ? FlowBox(leaf) : leaf.Box();
    auto* text = new CUITextRect(parent, box, leaf.fontId, FlowText(leaf.element));
    SetHorizontalAlignFromStyle(text, leaf);
    text->SetVerticalAlign(leaf.Desc("vertical-align") == "center" ? CUITextRect::VALIGN_CENTRE
                                                                   : CUITextRect::VALIGN_ORIGIN_TOP);
    text->SetColour(leaf.Fill());
    if (leaf.Desc("style") == "Uppercase")
    {
        text->SetUppercase(true);
    }
    return text;
}
} // namespace

void RegisterCoreWidgetClasses(CUIWidgetFactory& factory)
{
    factory.RegisterLeaf("background", MakeBitmap);
    factory.RegisterLeaf("CUIBitmap", MakeBitmap);
    factory.RegisterLeaf("button", MakeButton);
    factory.RegisterLeaf("CUIRectangle", MakeRectangle);
    factory.RegisterLeaf("textrect", MakeText);
    factory.RegisterGroup("CUIGroup", [](CUIParent* parent, const std::map<std::string, std::string>&)
                          { return static_cast<CUIElement*>(new CUIGroup(parent)); });
}
